#pragma once

#include <QString>

// The checks the preferences window makes on OK before anything is stored. Each returns the
// message to show, empty when the text may be stored. They judge the value that would be
// stored, not merely the look of the text: a count that reaches a division or sizes an array
// must be a usable one.
namespace PoolSettingsChecks {

// The paid places: a whole number from 1 to the program's limit of paid places.
QString payoutPlaces(const QString &text);
// The paid places a text stands for in the payout list: its leading number, truncated, never
// below 0 nor above the limit.
int listedPlaces(const QString &text);
// "Web Table Rows Count": the rows of one web page, at least 1.
QString webTableRows(const QString &text);
// "Web Reports Extension": it ends every web page's file name.
QString webExtension(const QString &text);

} // namespace PoolSettingsChecks
