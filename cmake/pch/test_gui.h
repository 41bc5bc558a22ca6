// Widget test programs: the widget set and the test framework.
#pragma once

#include "gui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
