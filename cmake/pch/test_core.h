// Test programs: the core set and the test framework.
#pragma once

#include "core.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
