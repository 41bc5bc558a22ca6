#pragma once

// Which part of an entry an edit touched, as the document's change signals report it. `All`
// stands for any field at once (an import, the baselines).
enum class EntryField { All, Name, Email, Info, Tiebreaker, Paid, Bogus, QuikPik, Picks };
