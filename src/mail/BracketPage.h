#pragma once

#include <QString>

class EntryClass;
class PoolDocument;

// A participant's bracket as a page of its own: name, score, tiebreaker and the pick of every
// game by round, every text escaped. It goes out as a mail attachment.
namespace BracketPage {
QString build(const PoolDocument &doc, const EntryClass &entry);
} // namespace BracketPage
