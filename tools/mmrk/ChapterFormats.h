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
  // The line of the file the chapter was read from (of a media file: the chapter's number in
  // it); 0 for a chapter that was not read.
  int FLine = 0;
  // The media an entry of a play list plays, as the play list names it; empty elsewhere.
  QString FMedia = {};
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
// ClockText, with ".mmm" after it when aMs is not on a whole second.
QString StampText(qint64 aMs, bool aHours);

// The texts as each format must hold them.
// Cue text: "&", "<" and ">" as character references, line breaks as spaces.
QString VttEscaped(const QString& aText);
// A chapter title, which players read in two ways: through the WebVTT cue text rules, which
// read character references (browsers' chapter titles, FFmpeg and so mpv), and as the cue's raw
// text (video.js's chapter menu, and every page script that shows cue.text). It holds a
// reference only where the raw text cannot say it to the first: "<" (which would open a tag),
// ">" (which FFmpeg drops, and which would end a "-->"), and an "&" that a letter, a digit or
// "#" follows (which would start a reference). An "&" before anything else stays itself: the
// cue text rules read it as "&", and so does video.js.
QString VttChapterEscaped(const QString& aText);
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
// One "M:SS Name" line per chapter ("H:MM:SS Name" with aHours); a start not on a whole second
// keeps its milliseconds ("M:SS.mmm").
QByteArray WriteTimestamps(const QList<TChapter>& aChapters, bool aHours);

enum class TChapterFormat {
  cfTimestamps, // lines "M:SS Name", alone or in a text around them (a video's description)
  cfWebVtt,
  cfFfMetadata,
  cfMatroskaXml,
  cfSimpleChapters, // "CHAPTER01=00:00:00.000" and "CHAPTER01NAME=Name" (OGM, mkvmerge's simple)
  cfFfprobeJson,    // ffprobe -show_chapters -print_format json
  cfMpvEdl,
  cfXspf,
};
QString ChapterFormatName(TChapterFormat aFormat);
// A play list (mpv's EDL, XSPF): its entries keep their order, may overlap, and each names the
// media it plays.
bool IsPlayList(TChapterFormat aFormat);

// Why and where a chapter file could not be read; lines count from 1.
struct TReadError {
  int FLine = 0;
  QString FWhy;
};

// The text of a chapter file: UTF-8 (a byte-order mark is allowed), or UTF-16 with its
// byte-order mark. False, with the line, at the first line that is not UTF-8.
bool DecodeChapterFile(const QByteArray& aBytes, QString& aText, TReadError& aError);
// The format, by the file's first line that is not blank: "WEBVTT", ";FFMETADATA1", "# mpv EDL
// v0", "{" (ffprobe's JSON), "CHAPTER" and digits and "=", an XML tag (a "playlist" element:
// XSPF; else Matroska chapters), else timestamp lines.
TChapterFormat DetectChapterFormat(const QString& aText);
// The chapters of aText in file order, times as given (nothing is checked against its
// neighbours here). Names keep the blanks around them where the format carries them: WebVTT,
// ffmetadata, and Matroska (less the layout of an indented file); timestamp lines cannot tell
// them from the blanks that part a time from its name, and trim them. False, with the line,
// where the text breaks the format or cannot be read one way only.
//
// Timestamp lines may stand in other text (a video's description): the chapters are the one
// run of lines that begin with a time ("0:00 Intro", "(0:00) Intro", "[1:02:03.5] - Part",
// "1:00 - 2:00 Part": a start and an end), blank lines allowed among them. Refused, by line:
// a second run (after other text), a line that begins like a time ("digits:digits") but holds
// none (0:75, 1:2, 10:30am), and a WebVTT cue timing. A remark says which lines were read when
// other text stood around them.
bool ReadChapters(const QString& aText, TChapterFormat aFormat, QList<TChapter>& aChapters,
                  TReadError& aError, QStringList* aRemarks = nullptr);

} // namespace od
