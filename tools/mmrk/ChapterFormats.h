#pragma once
// Chapter lists in other programs' formats: a play list or point notes written out, chapters
// read in. Times are milliseconds of media time. What is written is UTF-8 with LF line ends.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace od {

// One span of media time with a name: an entry of a play list, a chapter of a file.
struct TChapter {
  QString FName;
  qint64 FIni = 0;
  // -1: the file gave no end (the chapter ends where the next starts, the last at the end of
  // the media).
  qint64 FFim = -1;
  // The line of the file the chapter was read from; 0 for a chapter that was not read.
  int FLine = 0;
};

// One point note as a cue: its span and its lines (name, text, links), none of them blank.
struct TNoteCue {
  qint64 FIni = 0;
  qint64 FFim = 0;
  QStringList FLines;
};

// "HH:MM:SS.mmm", the hours two digits or more.
QString VttTime(qint64 aMs);
// Seconds with three decimals: "14.250".
QString SecondsText(qint64 aMs);
// "M:SS", or "H:MM:SS" with aHours; the part of a second is cut off.
QString ClockText(qint64 aMs, bool aHours);

// The texts as each format must hold them.
QString VttEscaped(const QString& aText);
// A value of an mpv EDL line, with the "%N%" length prefix (N: its bytes in UTF-8) when it
// holds anything the EDL syntax would read otherwise.
QString EdlValue(const QString& aValue);
// "=", ";", "#", "\" and line ends with a "\" before them, as ffmpeg reads a value back. A
// text that ends in "\" gets a space after it: ffmpeg takes a backslash at the end of a line,
// even one escaped, as joining the next line to it (whose chapter it would swallow).
QString FfMetadataEscaped(const QString& aText);

// The writers, in the order given.
QByteArray WriteWebVttChapters(const QList<TChapter>& aChapters);
QByteArray WriteWebVttNotes(const QList<TNoteCue>& aNotes);
// aMedia: the media file as the EDL names it (relative to the EDL's folder, or absolute).
QByteArray WriteMpvEdl(const QList<TChapter>& aChapters, const QString& aMedia);
QByteArray WriteFfMetadata(const QList<TChapter>& aChapters);
QByteArray WriteXspf(const QList<TChapter>& aChapters, const QUrl& aMedia, const QString& aTitle);
QByteArray WriteTimestamps(const QList<TChapter>& aChapters, bool aHours);

enum class TChapterFormat { cfTimestamps, cfWebVtt, cfFfMetadata, cfMatroskaXml };
QString ChapterFormatName(TChapterFormat aFormat);

// Why and where a chapter file could not be read; lines count from 1.
struct TReadError {
  int FLine = 0;
  QString FWhy;
};

// The text of a chapter file: UTF-8 (a byte-order mark is allowed), or UTF-16 with its
// byte-order mark. False, with the line, at the first line that is not UTF-8.
bool DecodeChapterFile(const QByteArray& aBytes, QString& aText, TReadError& aError);
// The format, by the file's first line that is not blank: "WEBVTT", ";FFMETADATA1", an XML
// tag (Matroska chapters), else timestamp lines.
TChapterFormat DetectChapterFormat(const QString& aText);
// The chapters of aText in file order, times as given (nothing is checked against its
// neighbours here). Names keep the blanks around them where the format carries them: WebVTT,
// ffmetadata, and Matroska (less the layout of an indented file); timestamp lines cannot tell
// them from the blanks that part a time from its name, and trim them. False, with the line,
// where the text breaks the format.
bool ReadChapters(const QString& aText, TChapterFormat aFormat, QList<TChapter>& aChapters,
                  TReadError& aError);

} // namespace od
