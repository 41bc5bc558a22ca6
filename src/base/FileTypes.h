#pragma once

#include <QString>

#include <memory>

// One kind of file offered by the open and save dialogs. Filters name types by their name text,
// so the name is the vocabulary of every filter in the program.
class FileType {
public:
  QString name() const { return name_; }
  QString extensions() const { return extensions_; }
  QString macType() const { return macType_; }
  QString macCreator() const { return macCreator_; }
  bool registered() const { return registered_; }

  // Changing a field withdraws an existing registration, as the dialogs would otherwise match
  // files against stale values.
  void setName(const QString &v);
  void setExtensions(const QString &v);
  void setMacType(const QString &v);
  void setMacCreator(const QString &v);

  // Converting to text registers the type and yields its name.
  QString toText();
  // The extensions as glob patterns ("*.kvl", "*.htm"); "*.*" and "*" mean every file.
  QStringList globs() const;

private:
  QString name_, extensions_, macType_, macCreator_;
  bool registered_ = false;
};

// Joining types and texts into a filter registers the types and collapses ";;" into ";".
QString operator+(FileType &a, FileType &b);
QString operator+(FileType &a, const QString &b);
QString operator+(const QString &a, FileType &b);

namespace FileTypes {
void _Initialize();
void _Finalize();
FileType &PoolTeams();
FileType &AllFiles();
FileType &ImageGif();
FileType &ImageJpeg();
FileType &ImagePict();
FileType &ImageBmp();
FileType &KestrovaDocumentKv4();
FileType &KestrovaDocumentKv5();
FileType &KestrovaDocumentKv6();
FileType &KestrovaDocumentKv7();
FileType &KestrovaDocumentKv8();
FileType &KestrovaDocumentKv9();
FileType &PHPFile();
FileType &ASPFile();
FileType &KestrovaDocumentKvl();
} // namespace FileTypes

namespace FileTypesReports {
void _Initialize();
void _Finalize();
FileType &WebPage();
FileType &Text();
FileType &FormattedText();
FileType &Excel();
FileType &XML();
} // namespace FileTypesReports

namespace FileTypeFilters {
// A registered type by its name, or nullptr.
FileType *byName(const QString &name);
// A filter text ("2011 Document;2009 Document") as file dialog name filters, one per type,
// in the filter's order ("2011 Document (*.kvl)"). Unknown names are skipped.
QStringList dialogFilters(const QString &filter);
// The same joined for QFileDialog ("a;;b"); several types are led by one filter that lists
// all their extensions.
QString dialogFilterText(const QString &filter);
} // namespace FileTypeFilters
