#pragma once

class FileClass;

// A pool document has no checksum, but the counts it states tell when records are missing
// (a file cut short by a full disk or a broken copy), and records placed where no reader looks
// tell of a damaged one. Opening such a pool says so before the pool is shown, so that a save
// does not make the loss permanent unnoticed.
namespace MissingRecords {
// Tells the user, through the program's Feedback, which arrays of the document lack records
// and how many of how many are present, or hold records out of place; true when it told
// anything. Changes nothing.
bool Report(const FileClass &document);
} // namespace MissingRecords
