#pragma once

#include <QString>

// Pages checked in headless Chromium: the DOM after the page's scripts ran, and the value a
// test script left in <body data-result="...">.
namespace HeadlessChromium {

QString renderedDom(const QString &html);
QString result(const QString &dom);

} // namespace HeadlessChromium
