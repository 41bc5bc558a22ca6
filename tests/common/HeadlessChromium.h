#pragma once

#include <QString>

// Pages checked in headless Chromium: the DOM after the page's scripts ran, and the value a
// test script left in <body data-result="...">.
namespace HeadlessChromium {

QString renderedDom(const QString &html);
// The same for an address, such as a written page's file URL with a query.
QString renderedUrl(const QString &url);
QString result(const QString &dom);

} // namespace HeadlessChromium
