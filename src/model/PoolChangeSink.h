#pragma once

// What a pool's own operations tell the document that holds the pool. The pool document is the
// one holder of the saved state and the one source of change signals; the pool reaches it
// through this interface because the model sits below the document. A pool without a document
// (tests, tools) tells no one.
class PoolChangeSink {
public:
  virtual ~PoolChangeSink() = default;
  virtual bool Saved() const = 0;
  virtual void SetSaved(bool saved) = 0;
  // The entries (added, removed, renamed, re-numbered) or the teams changed.
  virtual void markEntriesChanged() = 0;
  virtual void markTeamsChanged() = 0;
  // Entries were appended at pool indexes first to last.
  virtual void entriesAppended(int first, int last) = 0;
};
