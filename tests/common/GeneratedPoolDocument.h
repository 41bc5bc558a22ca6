#pragma once

#include "document/PoolDocument.h"
#include "model/FileClass.h"
#include "sample/PoolGenerator.h"

// A generated pool stored into a new store of the document, then loaded and scored as an opened
// pool is.
inline void loadGeneratedPool(PoolDocument &doc, const PoolSpec &spec) {
  doc.replaceStore();
  PoolGenerator::Store(PoolGenerator(spec.seed).Generate(spec), *doc.fc());
  doc.InitializeAndLoadControls();
  doc.prepareScoring();
}
