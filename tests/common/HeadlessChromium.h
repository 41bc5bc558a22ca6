#pragma once

#include <QString>

// Pages checked in headless Chromium: the DOM after the page's scripts ran, and the value a
// test script left in <body data-result="...">.
namespace HeadlessChromium {

QString renderedDom(const QString &html);
// The same for an address, such as a page of a test's own server. Navigations the page starts
// (a submitted form) are followed within the virtual time budget.
QString renderedUrl(const QString &url, int virtualTimeMs = 0);
QString result(const QString &dom);

} // namespace HeadlessChromium
