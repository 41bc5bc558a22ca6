#pragma once

#include "reports/web/styles/StyleClass.h"

#include <QColor>
#include <QList>
#include <QString>

// One style sheet as a list of rules the style editor can change, read from sheet text and
// written back in one fixed layout. Reading keeps every piece of text it does not understand
// (at-rules, nested blocks, stray text, text after the last rule) so that writing never loses
// any part of a sheet; only the layout of the rules it understood changes.
class CSSengine {
public:
  QList<StyleClass> styles;
  // Text after the last rule, written verbatim at the end.
  QString trailing;

  void LoadStylesFromText(const QString &text);
  QString SaveStylesToString() const;

  // One rule's text ("/* comment */ selector { declarations }"), read on its own.
  static StyleClass CreateStyle(const QString &ruleText);
  // Every run of white space (line ends and tabs included) outside quoted text becomes one
  // space, and the ends are trimmed.
  static QString StripOthers(const QString &text);
  // A declaration's name: the text before its first ":", trimmed (all of it without one).
  static QString GetStyleProperty(const QString &declaration);
  // A declaration's value: everything after its first ":", trimmed, further colons included
  // (url(http://...) keeps its address); empty without a colon.
  static QString GetStyleValue(const QString &declaration);

  void AddStyle(const QString &selector);
  // The edit operations ignore indexes that name no rule or declaration.
  void DeleteStyle(int rule);
  void AddProperty(int rule, const QString &property, const QString &value);
  void DeleteProperty(int rule, int property);
  void ChangePropertyValue(int rule, int property, const QString &value);
  // Sets the last-placed `property` of the first rule named `selector` that has it (both
  // compared without regard to case); true when a value was set.
  bool ReplaceStyleValue(const QString &selector, const QString &property, const QString &value);

  // 1 when the value holds a colour ("#" anywhere), else 0.
  static int ValueType(const QString &value);
  static QString ColorToHtmlHex(const QColor &color);
  // The colour of "#rrggbb" (or "#rgb"); the first character is not looked at. Black for
  // text that is no hexadecimal number.
  static QColor HtmlHexToColor(const QString &text);
  // The colour word of a value: its first "#" and the letters and digits after it ("#9aa5b1"
  // in "1px solid #9aa5b1"); empty when the value has no "#".
  static QString ColorToken(const QString &value);
  // The value with only its colour word replaced by `hex`.
  static QString ReplaceColorToken(const QString &value, const QString &hex);
};
