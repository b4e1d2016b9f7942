#include "ChapterFormats.h"

#include "common/TextFile.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace od {

namespace {

const QString XspfNs = QStringLiteral("http://xspf.org/ns/0/");
const QString VlcNs = QStringLiteral("http://www.videolan.org/vlc/playlist/ns/0/");
const QString VlcApplication = QStringLiteral("http://www.videolan.org/vlc/playlist/0");

QString Two(qint64 aValue) {
  return QStringLiteral("%1").arg(aValue, 2, 10, QChar(u'0'));
}

// A line break inside a value would end its line in every format here.
QString OneLine(const QString& aText) {
  QString text = aText;
  text.replace(u'\r', u' ');
  text.replace(u'\n', u' ');
  return text;
}

// What XML 1.0 cannot hold (most control characters, U+FFFE, U+FFFF) becomes U+FFFD.
QString XmlText(const QString& aText) {
  QString text = aText;
  for (QChar& c : text) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
      c = QChar::ReplacementCharacter;
  }
  return text;
}

bool Fail(TReadError& aError, int aLine, const QString& aWhy) {
  aError = {aLine, aWhy};
  return false;
}

// The largest time a chapter may give: more than any media holds, small enough to add up.
constexpr qint64 MaxMs = qint64(1) << 50;

// ---- Timestamp lines, alone or in a video's description -----------------------------------

// [0-9] rather than \d, here and below: other scripts' digits are no time.
bool IsAsciiDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// What a list line may start with before its time.
bool IsBullet(QChar c) {
  static const QString bullets =
      QStringLiteral("-*\u2022\u00B7\u25AA\u25BA\u25B6\u2023\u25E6\u2013\u2014");
  return bullets.contains(c);
}

// What people put between a time and its name ("0:05 - Part 1", "0:05: Part 1"), each followed
// by a blank.
bool IsSeparator(QChar c) {
  static const QString separators = QStringLiteral("-:|\u2013\u2014\u00B7\u2022");
  return separators.contains(c);
}

// Whether a time that ends at aAt ends there: the line does, or a blank or a mark of
// punctuation follows it (not a letter: "10:30am" is no chapter's time).
bool EndsTime(QStringView aText, qsizetype aAt) {
  static const QString after = QStringLiteral(")]-:|,;.\u2013\u2014\u00B7\u2022");
  return aAt >= aText.size() || aText[aAt].isSpace() || after.contains(aText[aAt]);
}

// The length of what looks like a time at aAt: digits, then ":" and digits once or more, then
// perhaps "." and digits; 0 where no such thing starts.
qsizetype TimeLikeLength(QStringView aText, qsizetype aAt) {
  qsizetype i = aAt;
  auto digits = [&] {
    while (i < aText.size() && IsAsciiDigit(aText[i]))
      ++i;
  };
  auto then = [&](QChar aMark) {
    return i + 1 < aText.size() && aText[i] == aMark && IsAsciiDigit(aText[i + 1]);
  };
  digits();
  if (i == aAt || !then(u':')) return 0;
  while (then(u':')) {
    ++i;
    digits();
  }
  if (then(u'.')) {
    ++i;
    digits();
  }
  return i - aAt;
}

// The time aToken gives: "M:SS" or "MM:SS", "H:MM:SS", each with up to three decimals. False,
// with aWhy, for anything else.
bool StampValue(const QString& aToken, qint64& aMs, QString& aWhy) {
  static const QRegularExpression stamp(
      QStringLiteral("^(?:([0-9]+):)?([0-9]{1,2}):([0-9]{2})(?:\\.([0-9]{1,3}))?$"));
  const QRegularExpressionMatch m = stamp.match(aToken);
  if (!m.hasMatch()) {
    aWhy = QStringLiteral("%1 begins the line like a time but is none (M:SS or H:MM:SS, with up "
                          "to three decimals)")
               .arg(u'"' + aToken + u'"');
    return false;
  }
  const bool hasHours = m.hasCaptured(1);
  bool ok = true;
  const qint64 hours = hasHours ? m.captured(1).toLongLong(&ok) : 0;
  const qint64 minutes = m.captured(2).toLongLong();
  const qint64 seconds = m.captured(3).toLongLong();
  if (!ok || hours > 1000000) {
    aWhy = QStringLiteral("too many hours");
    return false;
  }
  if (seconds > 59) {
    aWhy = QStringLiteral("the seconds go past 59");
    return false;
  }
  if (hasHours && minutes > 59) {
    aWhy = QStringLiteral("the minutes go past 59");
    return false;
  }
  aMs = ((hours * 60 + minutes) * 60 + seconds) * 1000 +
        m.captured(4).leftJustified(3, u'0').toLongLong();
  return true;
}

// One line of a chapter list or of the text around it.
struct TStampLine {
  bool FIsChapter = false;
  qint64 FIni = 0;
  qint64 FFim = -1;
  QString FName;
};

// aText (trimmed, not empty) as a chapter's line: a bullet, a time (in brackets or not), perhaps
// "-" and the time it ends at, a separator, the name. A line that begins otherwise is text.
// False, with aWhy, for a line that begins like a time and holds none.
bool ReadStampLine(const QString& aText, TStampLine& aLine, QString& aWhy) {
  const QStringView text(aText);
  auto blanks = [&](qsizetype aAt) {
    while (aAt < text.size() && text[aAt].isSpace())
      ++aAt;
    return aAt;
  };
  auto opening = [&](qsizetype aAt) {
    return aAt < text.size() && (text[aAt] == u'(' || text[aAt] == u'[') ? aAt + 1 : aAt;
  };
  auto closing = [&](qsizetype aAt) {
    return aAt < text.size() && (text[aAt] == u')' || text[aAt] == u']') ? aAt + 1 : aAt;
  };
  qsizetype at = IsBullet(text[0]) ? blanks(1) : 0;
  at = opening(at);
  const qsizetype length = TimeLikeLength(text, at);
  if (length == 0) return true;
  const QString token = aText.mid(at, length);
  if (!EndsTime(text, at + length)) {
    aWhy = QStringLiteral("%1 begins the line like a time but is none")
               .arg(u'"' + aText.section(u' ', 0, 0) + u'"');
    return false;
  }
  if (!StampValue(token, aLine.FIni, aWhy)) return false;
  aLine.FIsChapter = true;
  at = closing(at + length);
  const qsizetype dash = blanks(at);
  if (text.sliced(dash).startsWith(QStringLiteral("-->"))) {
    aWhy = QStringLiteral("a WebVTT cue timing (start --> end), and the file does not start with "
                          "the line WEBVTT");
    return false;
  }
  // "0:00 - 1:30 Intro": the time it ends at.
  if (dash < text.size() &&
      (text[dash] == u'-' || text[dash] == QChar(0x2013) || text[dash] == QChar(0x2014))) {
    const qsizetype end = opening(blanks(dash + 1));
    const qsizetype endLength = TimeLikeLength(text, end);
    if (endLength > 0 && EndsTime(text, end + endLength)) {
      if (!StampValue(aText.mid(end, endLength), aLine.FFim, aWhy)) return false;
      at = closing(end + endLength);
    }
  }
  at = blanks(at);
  if (at < text.size() && IsSeparator(text[at]) &&
      (at + 1 == text.size() || text[at + 1].isSpace()))
    at = blanks(at + 1);
  aLine.FName = text.sliced(at).trimmed().toString();
  return true;
}

bool ReadTimestamps(const QStringList& aLines, QList<TChapter>& aChapters, TReadError& aError,
                    QStringList* aRemarks) {
  int first = 0, last = 0; // the lines of the run of chapters, from 1
  int other = 0;           // lines of text around it
  bool textAfter = false;  // text after the first chapter
  for (int i = 0; i < aLines.size(); ++i) {
    const QString text = aLines[i].trimmed();
    if (text.isEmpty()) continue;
    TStampLine line;
    QString why;
    if (!ReadStampLine(text, line, why)) return Fail(aError, i + 1, why);
    if (!line.FIsChapter) {
      ++other;
      textAfter = first != 0;
      continue;
    }
    // Text between two runs of times: two lists, and nothing tells which one is meant.
    if (textAfter)
      return Fail(aError, i + 1,
                  QStringLiteral("a second list of times (the first is on lines %1 to %2), with "
                                 "text between them: which one holds the chapters cannot be told")
                      .arg(QString::number(first), QString::number(last)));
    if (first == 0) first = i + 1;
    last = i + 1;
    aChapters.append({line.FName, line.FIni, line.FFim, i + 1});
  }
  if (first != 0 && other > 0 && aRemarks)
    aRemarks->append(
        QStringLiteral("the chapters are lines %1 to %2; the %3 other line(s) of "
                       "text around them are left out")
            .arg(QString::number(first), QString::number(last), QString::number(other)));
  return true;
}

// ---- WebVTT -------------------------------------------------------------------------------

// "[hh:]mm:ss.ttt", the hours two digits or more, minutes and seconds at most 59.
bool VttTimeValue(const QString& aText, qint64& aMs) {
  static const QRegularExpression time(
      QStringLiteral("^(?:([0-9]{2,}):)?([0-9]{2}):([0-9]{2})\\.([0-9]{3})$"));
  const QRegularExpressionMatch m = time.match(aText);
  if (!m.hasMatch()) return false;
  bool ok = true;
  const qint64 hours = m.hasCaptured(1) ? m.captured(1).toLongLong(&ok) : 0;
  const qint64 minutes = m.captured(2).toLongLong();
  const qint64 seconds = m.captured(3).toLongLong();
  if (!ok || hours > 1000000 || minutes > 59 || seconds > 59) return false;
  aMs = ((hours * 60 + minutes) * 60 + seconds) * 1000 + m.captured(4).toLongLong();
  return true;
}

// The character a reference names ("amp", "#38", "#x26"), or none. Numbers are read digit by
// digit and given up once past the last code point, so that a long run of digits costs no more
// than reading it.
std::optional<QString> ReferenceText(QStringView aName) {
  static const std::pair<QStringView, char16_t> named[] = {{u"amp", u'&'},   {u"lt", u'<'},
                                                           {u"gt", u'>'},    {u"nbsp", 0x00A0},
                                                           {u"lrm", 0x200E}, {u"rlm", 0x200F}};
  for (const auto& [entity, character] : named)
    if (aName == entity) return QString(QChar(character));
  if (!aName.startsWith(u'#')) return std::nullopt;
  const bool hex = aName.size() > 1 && (aName[1] == u'x' || aName[1] == u'X');
  const QStringView digits = aName.sliced(hex ? 2 : 1);
  if (digits.isEmpty()) return std::nullopt;
  char32_t code = 0;
  for (const QChar c : digits) {
    const int digit = c >= u'0' && c <= u'9'          ? c.unicode() - u'0'
                      : hex && c >= u'a' && c <= u'f' ? c.unicode() - u'a' + 10
                      : hex && c >= u'A' && c <= u'F' ? c.unicode() - u'A' + 10
                                                      : -1;
    if (digit < 0) return std::nullopt;
    code = code * (hex ? 16 : 10) + char32_t(digit);
    if (code > 0x10FFFF) return std::nullopt;
  }
  if (code == 0 || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return QString::fromUcs4(&code, 1);
}

// The text of a cue: its tags left out, its character references read. Linear in the length
// of the payload whatever it holds: the next ";" is looked for once, not again from every "&".
QString VttPlainText(const QString& aPayload) {
  QString text;
  text.reserve(aPayload.size());
  const QStringView payload(aPayload);
  qsizetype semicolon = -1; // the first ";" at or after the current "&", -2: none left
  for (qsizetype i = 0; i < payload.size(); ++i) {
    const QChar c = payload[i];
    if (c == u'<') {
      const qsizetype close = payload.indexOf(u'>', i);
      if (close < 0) break;
      i = close;
      continue;
    }
    if (c == u'&') {
      if (semicolon != -2 && semicolon < i) {
        semicolon = payload.indexOf(u';', i);
        if (semicolon < 0) semicolon = -2;
      }
      if (semicolon >= 0) {
        if (const auto character = ReferenceText(payload.sliced(i + 1, semicolon - i - 1))) {
          text += *character;
          i = semicolon;
          continue;
        }
      }
    }
    text += c;
  }
  return text;
}

// The number of blanks (QChar::isSpace) at the start and at the end of aText.
qsizetype LeadingBlanks(QStringView aText) {
  qsizetype n = 0;
  while (n < aText.size() && aText[n].isSpace())
    ++n;
  return n;
}
qsizetype TrailingBlanks(QStringView aText) {
  qsizetype n = 0;
  while (n < aText.size() && aText[aText.size() - 1 - n].isSpace())
    ++n;
  return n;
}

bool IsBlockWord(const QString& aLine, const QString& aWord) {
  if (!aLine.startsWith(aWord)) return false;
  const QString rest = aLine.mid(aWord.size());
  return rest.isEmpty() || rest[0] == u' ' || rest[0] == u'\t';
}

bool ReadWebVtt(const QStringList& aLines, QList<TChapter>& aChapters, TReadError& aError) {
  if (aLines.isEmpty() || !IsBlockWord(aLines[0], QStringLiteral("WEBVTT")))
    return Fail(aError, 1, QStringLiteral("a WebVTT file starts with the line WEBVTT"));
  static const QRegularExpression timing(
      QStringLiteral("^(\\S+)[ \\t]+-->[ \\t]+(\\S+)(?:[ \\t].*)?$"));
  int i = 1;
  // The header runs to the first blank line.
  while (i < aLines.size() && !aLines[i].isEmpty())
    ++i;
  while (i < aLines.size()) {
    if (aLines[i].isEmpty()) {
      ++i;
      continue;
    }
    const int first = i;
    while (i < aLines.size() && !aLines[i].isEmpty())
      ++i;
    const QStringList block = aLines.mid(first, i - first);
    if (IsBlockWord(block[0], QStringLiteral("NOTE")) ||
        (block[0].trimmed() == QStringLiteral("STYLE") && aChapters.isEmpty()) ||
        (block[0].trimmed() == QStringLiteral("REGION") && aChapters.isEmpty()))
      continue;
    const int timingAt = block[0].contains(QStringLiteral("-->")) ? 0 : 1;
    if (timingAt >= block.size() || !block[timingAt].contains(QStringLiteral("-->")))
      return Fail(aError, first + 1, QStringLiteral("a cue without its timings (start --> end)"));
    const int line = first + 1 + timingAt;
    const QRegularExpressionMatch m = timing.match(block[timingAt]);
    qint64 ini = 0, fim = 0;
    if (!m.hasMatch() || !VttTimeValue(m.captured(1), ini) || !VttTimeValue(m.captured(2), fim))
      return Fail(aError, line,
                  QStringLiteral("the cue timings are not HH:MM:SS.mmm --> HH:MM:SS.mmm"));
    // The cue's lines make one name: each line break becomes one space, with the blanks on
    // either side of it; the blanks around the whole text are the name's own.
    QString name;
    for (int k = timingAt + 1; k < block.size(); ++k) {
      if (block[k].contains(QStringLiteral("-->")))
        return Fail(aError, first + 1 + k, QStringLiteral("a cue's text holds \"-->\""));
      const QString part = VttPlainText(block[k]);
      if (k == timingAt + 1) {
        name = part;
        continue;
      }
      name.truncate(name.size() - TrailingBlanks(name));
      name += u' ';
      name += QStringView(part).sliced(LeadingBlanks(part));
    }
    aChapters.append({name, ini, fim, line});
  }
  return true;
}

// ---- FFmpeg metadata ----------------------------------------------------------------------

// One logical line of an ffmetadata file: its escapes read, a backslash before a line end
// joining the next line. FKey is empty on a line without an unescaped "=".
struct TFfLine {
  int FLine = 0;
  QString FRaw; // as written, for section heads and comments
  QString FKey;
  QString FValue;
  bool FHasEquals = false;
};

QList<TFfLine> FfLines(const QString& aText) {
  QList<TFfLine> lines;
  TFfLine current;
  int line = 1;
  current.FLine = 1;
  QString* into = &current.FKey;
  bool atStart = true;
  auto finish = [&] {
    lines.append(current);
    current = TFfLine();
    current.FLine = line;
    into = &current.FKey;
    atStart = true;
  };
  for (qsizetype i = 0; i < aText.size(); ++i) {
    const QChar c = aText[i];
    if (c == u'\n') {
      ++line;
      finish();
      continue;
    }
    if (atStart && (c == u';' || c == u'#' || c == u'[')) {
      // A comment or a section head: the rest of the line as it stands.
      const qsizetype end = aText.indexOf(u'\n', i);
      current.FRaw = aText.mid(i, end < 0 ? -1 : end - i);
      i = end < 0 ? aText.size() : end - 1;
      atStart = false;
      continue;
    }
    atStart = false;
    current.FRaw += c;
    if (c == u'\\' && i + 1 < aText.size()) {
      const QChar next = aText[++i];
      if (next == u'\n') ++line;
      *into += next;
      current.FRaw += next;
      continue;
    }
    if (c == u'=' && !current.FHasEquals) {
      current.FHasEquals = true;
      into = &current.FValue;
      continue;
    }
    *into += c;
  }
  if (!current.FRaw.isEmpty() || current.FHasEquals) lines.append(current);
  return lines;
}

// value * aNum / aDen seconds in milliseconds, rounded; false past the largest time.
bool TimebaseMs(qint64 aValue, qint64 aNum, qint64 aDen, qint64& aMs) {
  const __int128 scaled = __int128(aValue) * aNum * 1000;
  const __int128 ms = (scaled + (scaled >= 0 ? aDen / 2 : -aDen / 2)) / aDen;
  if (ms < 0 || ms > MaxMs) return false;
  aMs = qint64(ms);
  return true;
}

bool ReadFfMetadata(const QString& aText, QList<TChapter>& aChapters, TReadError& aError) {
  const QList<TFfLine> lines = FfLines(aText);
  if (lines.isEmpty() || !lines[0].FRaw.startsWith(QStringLiteral(";FFMETADATA")))
    return Fail(aError, 1, QStringLiteral("an ffmetadata file starts with the line ;FFMETADATA1"));
  struct TOpen {
    int FLine = 0;
    qint64 FNum = 1, FDen = 1000000000; // ffmpeg's default time base: nanoseconds
    qint64 FStart = -1, FEnd = -1;
    int FStartLine = 0, FEndLine = 0;
    QString FTitle;
  };
  bool inChapter = false;
  TOpen open;
  auto close = [&]() -> bool {
    if (!inChapter) return true;
    inChapter = false;
    if (open.FStart < 0)
      return Fail(aError, open.FLine, QStringLiteral("a [CHAPTER] without its START"));
    qint64 ini = 0, fim = -1;
    if (!TimebaseMs(open.FStart, open.FNum, open.FDen, ini))
      return Fail(aError, open.FStartLine, QStringLiteral("START is out of range"));
    if (open.FEnd >= 0 && !TimebaseMs(open.FEnd, open.FNum, open.FDen, fim))
      return Fail(aError, open.FEndLine, QStringLiteral("END is out of range"));
    // ffmpeg keeps the blanks around a value, and so do the chapters.
    aChapters.append({open.FTitle, ini, fim, open.FLine});
    return true;
  };
  static const QRegularExpression timebase(QStringLiteral("^([0-9]{1,9})/([0-9]{1,10})$"));
  static const QRegularExpression integer(QStringLiteral("^[0-9]{1,18}$"));
  for (qsizetype k = 1; k < lines.size(); ++k) {
    const TFfLine& l = lines[k];
    if (l.FRaw.startsWith(u';') || l.FRaw.startsWith(u'#')) continue;
    if (l.FRaw.startsWith(u'[')) {
      if (!close()) return false;
      if (l.FRaw.trimmed() == QStringLiteral("[CHAPTER]")) {
        inChapter = true;
        open = TOpen();
        open.FLine = l.FLine;
      }
      continue;
    }
    if (!inChapter) continue;
    if (!l.FHasEquals) {
      if (l.FRaw.trimmed().isEmpty()) continue;
      return Fail(aError, l.FLine, QStringLiteral("a line that is no key=value"));
    }
    if (l.FKey == QStringLiteral("TIMEBASE")) {
      const QRegularExpressionMatch m = timebase.match(l.FValue);
      if (!m.hasMatch() || m.captured(1).toLongLong() == 0 || m.captured(2).toLongLong() == 0)
        return Fail(aError, l.FLine, QStringLiteral("TIMEBASE is not a fraction like 1/1000"));
      open.FNum = m.captured(1).toLongLong();
      open.FDen = m.captured(2).toLongLong();
    } else if (l.FKey == QStringLiteral("START") || l.FKey == QStringLiteral("END")) {
      if (!integer.match(l.FValue).hasMatch())
        return Fail(aError, l.FLine, QStringLiteral("%1 is no whole number").arg(l.FKey));
      const bool start = l.FKey == QStringLiteral("START");
      (start ? open.FStart : open.FEnd) = l.FValue.toLongLong();
      (start ? open.FStartLine : open.FEndLine) = l.FLine;
    } else if (l.FKey.compare(QStringLiteral("title"), Qt::CaseInsensitive) == 0) {
      open.FTitle = l.FValue;
    }
  }
  return close();
}

// ---- Matroska chapters (mkvextract's XML) --------------------------------------------------

// "HH:MM:SS" with up to nine decimals, rounded to the millisecond.
bool MkvTime(const QString& aText, qint64& aMs) {
  static const QRegularExpression time(
      QStringLiteral("^([0-9]{1,6}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]{1,9}))?$"));
  const QRegularExpressionMatch m = time.match(aText.trimmed());
  if (!m.hasMatch()) return false;
  const qint64 minutes = m.captured(2).toLongLong();
  const qint64 seconds = m.captured(3).toLongLong();
  if (minutes > 59 || seconds > 59) return false;
  const qint64 ns = m.captured(4).leftJustified(9, u'0').toLongLong();
  aMs =
      ((m.captured(1).toLongLong() * 60 + minutes) * 60 + seconds) * 1000 + (ns + 500000) / 1000000;
  return true;
}

// A chapter string less the layout around it: the blanks before and after it go when they hold
// a line break (an element indented by hand, its text on a line of its own); blanks that do
// not, as mkvextract writes a string that has them, are the name's own.
QString WithoutLayout(const QString& aText) {
  const qsizetype lead = LeadingBlanks(aText), trail = TrailingBlanks(aText);
  if (lead == aText.size()) return QString();
  auto breaks = [](QStringView aBlanks) {
    return aBlanks.contains(u'\n') || aBlanks.contains(u'\r');
  };
  const QStringView text(aText);
  const qsizetype from = breaks(text.first(lead)) ? lead : 0;
  const qsizetype to = breaks(text.last(trail)) ? aText.size() - trail : aText.size();
  return text.sliced(from, to - from).toString();
}

class TMkvReader {
public:
  TMkvReader(const QString& aText, QList<TChapter>& aChapters, TReadError& aError)
      : FXml(aText), FChapters(aChapters), FError(aError) {}

  bool Read() {
    if (!FXml.readNextStartElement()) return XmlFailure();
    if (FXml.name() != QStringLiteral("Chapters"))
      return Fail(FError, Line(), QStringLiteral("Matroska chapters start with <Chapters>"));
    bool edition = false;
    while (FXml.readNextStartElement()) {
      // The first edition alone: the others are other cuts of the same media.
      if (FXml.name() == QStringLiteral("EditionEntry") && !edition) {
        edition = true;
        if (!ReadEdition()) return false;
      } else {
        FXml.skipCurrentElement();
      }
    }
    if (FXml.hasError()) return XmlFailure();
    return true;
  }

private:
  int Line() const { return int(FXml.lineNumber()); }
  bool XmlFailure() {
    return Fail(FError, std::max(1, Line()),
                FXml.hasError() ? FXml.errorString() : QStringLiteral("no XML element"));
  }

  bool ReadEdition() {
    while (FXml.readNextStartElement()) {
      if (FXml.name() == QStringLiteral("ChapterAtom")) {
        if (!ReadAtom()) return false;
      } else {
        FXml.skipCurrentElement();
      }
    }
    return !FXml.hasError() || XmlFailure();
  }

  // One chapter: its start, its end if it has one, its first display string. Sub-chapters and
  // hidden or disabled chapters are left out.
  bool ReadAtom() {
    const int line = Line();
    QString start, end, name;
    int startLine = line, endLine = line;
    bool named = false, shown = true;
    while (FXml.readNextStartElement()) {
      const QStringView element = FXml.name();
      if (element == QStringLiteral("ChapterTimeStart")) {
        startLine = Line();
        start = FXml.readElementText();
      } else if (element == QStringLiteral("ChapterTimeEnd")) {
        endLine = Line();
        end = FXml.readElementText();
      } else if (element == QStringLiteral("ChapterFlagHidden")) {
        if (FXml.readElementText().trimmed() == QStringLiteral("1")) shown = false;
      } else if (element == QStringLiteral("ChapterFlagEnabled")) {
        if (FXml.readElementText().trimmed() == QStringLiteral("0")) shown = false;
      } else if (element == QStringLiteral("ChapterDisplay") && !named) {
        named = true;
        while (FXml.readNextStartElement()) {
          if (FXml.name() == QStringLiteral("ChapterString"))
            name = FXml.readElementText();
          else
            FXml.skipCurrentElement();
        }
      } else {
        FXml.skipCurrentElement();
      }
    }
    if (FXml.hasError()) return XmlFailure();
    if (!shown) return true;
    qint64 ini = 0, fim = -1;
    if (start.isEmpty())
      return Fail(FError, line, QStringLiteral("a ChapterAtom without its ChapterTimeStart"));
    if (!MkvTime(start, ini))
      return Fail(FError, startLine, QStringLiteral("ChapterTimeStart is not HH:MM:SS.nnnnnnnnn"));
    if (!end.isEmpty() && !MkvTime(end, fim))
      return Fail(FError, endLine, QStringLiteral("ChapterTimeEnd is not HH:MM:SS.nnnnnnnnn"));
    FChapters.append({WithoutLayout(name), ini, fim, line});
    return true;
  }

  QXmlStreamReader FXml;
  QList<TChapter>& FChapters;
  TReadError& FError;
};

// ---- Simple chapters (OGM's, mkvmerge's and mkvextract's --simple) --------------------------

// "HH:MM:SS" with up to nine decimals, rounded to the millisecond; "," for "." too, as
// mkvmerge reads it.
bool SimpleTime(const QString& aText, qint64& aMs) {
  static const QRegularExpression time(
      QStringLiteral("^([0-9]{1,7}):([0-9]{1,2}):([0-9]{1,2})(?:[.,]([0-9]{1,9}))?$"));
  const QRegularExpressionMatch m = time.match(aText);
  if (!m.hasMatch()) return false;
  const qint64 minutes = m.captured(2).toLongLong();
  const qint64 seconds = m.captured(3).toLongLong();
  if (minutes > 59 || seconds > 59) return false;
  const qint64 ns = m.captured(4).leftJustified(9, u'0').toLongLong();
  aMs =
      ((m.captured(1).toLongLong() * 60 + minutes) * 60 + seconds) * 1000 + (ns + 500000) / 1000000;
  return true;
}

// Pairs of lines, "CHAPTERnn=time" then "CHAPTERnnNAME=name"; blank lines between them. The
// name is what follows "=" on its line, less the blanks at the line's end (as mkvmerge reads
// it).
bool ReadSimpleChapters(const QStringList& aLines, QList<TChapter>& aChapters, TReadError& aError) {
  static const QRegularExpression timeLine(QStringLiteral("^CHAPTER([0-9]+)[ \\t]*=(.*)$"));
  static const QRegularExpression nameLine(QStringLiteral("^CHAPTER([0-9]+)NAME[ \\t]*=(.*)$"));
  int open = 0;   // the line of a time that waits for its name
  QString number; // its number, as written
  qint64 ini = 0;
  for (int i = 0; i < aLines.size(); ++i) {
    const QString text = aLines[i].trimmed();
    if (text.isEmpty()) continue;
    if (open == 0) {
      const QRegularExpressionMatch m = timeLine.match(text);
      if (!m.hasMatch()) {
        const QRegularExpressionMatch name = nameLine.match(text);
        return Fail(
            aError, i + 1,
            name.hasMatch()
                ? QStringLiteral("CHAPTER%1NAME= without a CHAPTER%1= line before it")
                      .arg(name.captured(1))
                : QStringLiteral("%1 is no CHAPTERnn=HH:MM:SS.mmm line").arg(u'"' + text + u'"'));
      }
      if (!SimpleTime(m.captured(2).trimmed(), ini))
        return Fail(aError, i + 1,
                    QStringLiteral("the time of CHAPTER%1 is not HH:MM:SS.mmm").arg(m.captured(1)));
      number = m.captured(1);
      open = i + 1;
      continue;
    }
    const QRegularExpressionMatch m = nameLine.match(text);
    if (!m.hasMatch())
      return Fail(aError, i + 1,
                  QStringLiteral("the CHAPTER%1= of line %2 is not followed by its name "
                                 "(CHAPTER%1NAME=)")
                      .arg(number, QString::number(open)));
    if (m.captured(1).toLongLong() != number.toLongLong())
      return Fail(aError, i + 1,
                  QStringLiteral("CHAPTER%1NAME= follows CHAPTER%2= (line %3): whose name it is "
                                 "cannot be told")
                      .arg(m.captured(1), number, QString::number(open)));
    aChapters.append({m.captured(2), ini, -1, open});
    open = 0;
  }
  if (open != 0)
    return Fail(aError, open,
                QStringLiteral("CHAPTER%1= has no CHAPTER%1NAME= line after it").arg(number));
  return true;
}

// ---- ffprobe's JSON ---------------------------------------------------------------------

// The lines at which the objects of the root's "chapters" list begin, in their order. aJson is
// JSON that QJsonDocument read.
QList<int> ChapterObjectLines(const QByteArray& aJson) {
  QList<int> lines;
  int line = 1, depth = 0, listDepth = -1;
  bool inString = false;
  QByteArray string, key;
  for (qsizetype i = 0; i < aJson.size(); ++i) {
    const char c = aJson[i];
    if (c == '\n') ++line;
    if (inString) {
      if (c == '\\' && i + 1 < aJson.size()) {
        string += aJson[++i];
      } else if (c == '"') {
        inString = false;
      } else {
        string += c;
      }
      continue;
    }
    switch (c) {
    case '"':
      inString = true;
      string.clear();
      break;
    case ':':
      if (depth == 1) key = string;
      break;
    case '[':
    case '{':
      if (c == '{' && depth == listDepth) lines << line;
      ++depth;
      if (c == '[' && depth == 2 && key == "chapters") listDepth = depth;
      break;
    case ']':
    case '}':
      if (depth == listDepth && c == ']') listDepth = -1;
      --depth;
      break;
    default:
      break;
    }
  }
  return lines;
}

// Seconds as ffprobe writes them ("3.250000"), rounded to the millisecond.
bool SecondsValue(const QString& aText, qint64& aMs) {
  static const QRegularExpression seconds(QStringLiteral("^([0-9]{1,12})(?:\\.([0-9]{1,9}))?$"));
  const QRegularExpressionMatch m = seconds.match(aText);
  if (!m.hasMatch()) return false;
  const qint64 ns = m.captured(2).leftJustified(9, u'0').toLongLong();
  aMs = m.captured(1).toLongLong() * 1000 + (ns + 500000) / 1000000;
  return aMs <= MaxMs;
}

bool ReadFfprobeJson(const QString& aText, QList<TChapter>& aChapters, TReadError& aError) {
  const QByteArray bytes = aText.toUtf8();
  QJsonParseError parse{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
  if (parse.error != QJsonParseError::NoError)
    return Fail(aError, int(bytes.left(parse.offset).count('\n')) + 1,
                QStringLiteral("not JSON: ") + parse.errorString());
  const QJsonValue list = document.object().value(QStringLiteral("chapters"));
  if (!list.isArray())
    return Fail(aError, 1,
                QStringLiteral("JSON without a \"chapters\" list (as ffprobe -show_chapters "
                               "-print_format json writes it)"));
  const QList<int> lines = ChapterObjectLines(bytes);
  static const QRegularExpression timebase(QStringLiteral("^([0-9]{1,9})/([0-9]{1,10})$"));
  const QJsonArray chapters = list.toArray();
  for (qsizetype k = 0; k < chapters.size(); ++k) {
    const int line = k < lines.size() ? lines[k] : 1;
    const QJsonObject chapter = chapters[k].toObject();
    if (!chapters[k].isObject())
      return Fail(aError, line, QStringLiteral("a chapter that is no JSON object"));
    // The times in the chapter's time base, exact; else its seconds in text.
    const QRegularExpressionMatch base =
        timebase.match(chapter.value(QStringLiteral("time_base")).toString());
    auto time = [&](const char* aCount, const char* aSeconds, qint64& aMs) {
      const QJsonValue count = chapter.value(QLatin1String(aCount));
      if (count.isDouble() && base.hasMatch()) {
        const double value = count.toDouble();
        const qint64 num = base.captured(1).toLongLong(), den = base.captured(2).toLongLong();
        return value >= 0 && value <= 9007199254740992.0 && value == std::floor(value) && num > 0 &&
               den > 0 && TimebaseMs(qint64(value), num, den, aMs);
      }
      const QJsonValue seconds = chapter.value(QLatin1String(aSeconds));
      return seconds.isString() && SecondsValue(seconds.toString(), aMs);
    };
    const bool hasStart =
        chapter.contains(QStringLiteral("start")) || chapter.contains(QStringLiteral("start_time"));
    qint64 ini = 0, fim = -1;
    if (!hasStart) return Fail(aError, line, QStringLiteral("a chapter without its start"));
    if (!time("start", "start_time", ini))
      return Fail(aError, line,
                  QStringLiteral("the chapter's start is neither a whole number in its "
                                 "time_base (like 1/1000) nor seconds"));
    if ((chapter.contains(QStringLiteral("end")) || chapter.contains(QStringLiteral("end_time"))) &&
        !time("end", "end_time", fim))
      return Fail(aError, line,
                  QStringLiteral("the chapter's end is neither a whole number in its time_base "
                                 "(like 1/1000) nor seconds"));
    QString name;
    const QJsonObject tags = chapter.value(QStringLiteral("tags")).toObject();
    for (auto it = tags.begin(); it != tags.end(); ++it)
      if (it.key().compare(QStringLiteral("title"), Qt::CaseInsensitive) == 0)
        name = it.value().toString();
    aChapters.append({name, ini, fim, line});
  }
  return true;
}

// ---- mpv's EDL ----------------------------------------------------------------------------

const QByteArray EdlHeader = QByteArrayLiteral("# mpv EDL v0");

// Seconds as mpv reads them in an EDL, rounded to the millisecond: no sign, no exponent.
bool EdlSeconds(const QByteArray& aText, qint64& aMs) {
  static const QRegularExpression seconds(QStringLiteral("^([0-9]{1,12})(?:\\.([0-9]*))?$"));
  const QRegularExpressionMatch m = seconds.match(QString::fromLatin1(aText));
  if (!m.hasMatch()) return false;
  const qint64 ns = m.captured(2).left(9).leftJustified(9, u'0').toLongLong();
  aMs = m.captured(1).toLongLong() * 1000 + (ns + 500000) / 1000000;
  return aMs <= MaxMs;
}

// Entries of "file,start,length,title=..." (by position, or named), one a line or parted by
// ";", each value plain or "%N%" and N bytes, as mpv reads them. A header ("!...") changes
// what the entries mean: refused.
bool ReadMpvEdl(const QString& aText, QList<TChapter>& aChapters, TReadError& aError) {
  QByteArray bytes = aText.toUtf8();
  bytes.replace("\r\n", "\n");
  if (!bytes.startsWith(EdlHeader + '\n') && bytes != EdlHeader)
    return Fail(aError, 1, QStringLiteral("an mpv EDL starts with the line # mpv EDL v0"));
  int line = 2;
  const qsizetype n = bytes.size();
  qsizetype i = EdlHeader.size() + 1;
  static const char* const positions[] = {"file", "start", "length"};
  while (i < n) {
    const char c = bytes[i];
    if (c == '#') {
      const qsizetype end = bytes.indexOf('\n', i);
      i = end < 0 ? n : end + 1;
      ++line;
      continue;
    }
    if (c == '\n' || c == ';') {
      line += c == '\n';
      ++i;
      continue;
    }
    const int entryLine = line;
    if (c == '!')
      return Fail(aError, entryLine,
                  QStringLiteral("an EDL header (\"!...\"): mmrk reads lists of segments only"));
    QHash<QByteArray, QByteArray> params;
    for (int position = 0;; ++position) {
      QByteArray name = position < 3 ? QByteArray(positions[position]) : QByteArray("-");
      qsizetype next = i;
      while (next < n && !QByteArray("=%,;\n").contains(bytes[next]))
        ++next;
      if (next > i && next < n && bytes[next] == '=') {
        name = bytes.mid(i, next - i);
        i = next + 1;
      }
      QByteArray value;
      if (i < n && bytes[i] == '%') {
        qsizetype close = bytes.indexOf('%', i + 1);
        bool ok = false;
        const qsizetype length = close < 0 ? -1 : bytes.mid(i + 1, close - i - 1).toLongLong(&ok);
        if (!ok || length < 0 || length > n - close - 1)
          return Fail(aError, line,
                      QStringLiteral("a \"%N%\" value whose length N the line does not hold"));
        value = bytes.mid(close + 1, length);
        line += int(value.count('\n'));
        i = close + 1 + length;
      } else {
        next = i;
        while (next < n && !QByteArray(",;\n").contains(bytes[next]))
          ++next;
        value = bytes.mid(i, next - i);
        i = next;
      }
      if (params.contains(name))
        return Fail(aError, entryLine,
                    QStringLiteral("%1 given twice in one segment").arg(QString::fromUtf8(name)));
      params.insert(name, value);
      if (i < n && bytes[i] == ',') {
        ++i;
        continue;
      }
      break;
    }
    if (!params.contains("file") || params.value("file").isEmpty())
      return Fail(aError, entryLine, QStringLiteral("a segment without its file"));
    if (params.value("timestamps", "seconds") != "seconds")
      return Fail(aError, entryLine,
                  QStringLiteral("timestamps=%1: mmrk reads times in seconds only")
                      .arg(QString::fromUtf8(params.value("timestamps"))));
    qint64 ini = 0, length = -1;
    if (params.contains("start") && !EdlSeconds(params.value("start"), ini))
      return Fail(aError, entryLine, QStringLiteral("the start is no number of seconds"));
    if (params.contains("length") && !EdlSeconds(params.value("length"), length))
      return Fail(aError, entryLine, QStringLiteral("the length is no number of seconds"));
    aChapters.append({QString::fromUtf8(params.value("title")), ini,
                      length < 0 ? -1 : std::min(ini + length, MaxMs), entryLine,
                      QString::fromUtf8(params.value("file"))});
  }
  return true;
}

// ---- XSPF ---------------------------------------------------------------------------------

// The tracks of an XSPF play list: each its location, its title, and VLC's start-time and
// stop-time options (seconds) where it has them; a track without them plays its whole media.
class TXspfReader {
public:
  TXspfReader(const QString& aText, QList<TChapter>& aChapters, TReadError& aError)
      : FXml(aText), FChapters(aChapters), FError(aError) {}

  bool Read() {
    if (!FXml.readNextStartElement()) return XmlFailure();
    if (FXml.name() != QStringLiteral("playlist"))
      return Fail(FError, Line(), QStringLiteral("an XSPF play list starts with <playlist>"));
    while (FXml.readNextStartElement()) {
      if (FXml.name() != QStringLiteral("trackList")) {
        FXml.skipCurrentElement();
        continue;
      }
      while (FXml.readNextStartElement()) {
        if (FXml.name() == QStringLiteral("track")) {
          if (!ReadTrack()) return false;
        } else {
          FXml.skipCurrentElement();
        }
      }
    }
    return !FXml.hasError() || XmlFailure();
  }

private:
  int Line() const { return int(FXml.lineNumber()); }
  bool XmlFailure() {
    return Fail(FError, std::max(1, Line()),
                FXml.hasError() ? FXml.errorString() : QStringLiteral("no XML element"));
  }

  bool ReadTrack() {
    const int line = Line();
    QString location, title;
    QStringList options;
    bool located = false;
    while (FXml.readNextStartElement()) {
      const QStringView element = FXml.name();
      if (element == QStringLiteral("location") && !located) {
        located = true;
        location = FXml.readElementText().trimmed();
      } else if (element == QStringLiteral("title")) {
        title = FXml.readElementText();
      } else if (element == QStringLiteral("extension") &&
                 FXml.attributes().value(QStringLiteral("application")) == VlcApplication) {
        while (FXml.readNextStartElement()) {
          if (FXml.name() == QStringLiteral("option") && FXml.namespaceUri() == VlcNs)
            options << FXml.readElementText().trimmed();
          else
            FXml.skipCurrentElement();
        }
      } else {
        FXml.skipCurrentElement();
      }
    }
    if (FXml.hasError()) return XmlFailure();
    if (location.isEmpty())
      return Fail(FError, line, QStringLiteral("a track without its location"));
    qint64 ini = 0, fim = -1;
    for (const QString& option : options) {
      const bool start = option.startsWith(QStringLiteral("start-time="));
      const bool stop = option.startsWith(QStringLiteral("stop-time="));
      if (!start && !stop) continue;
      if (!SecondsValue(option.section(u'=', 1), start ? ini : fim))
        return Fail(
            FError, line,
            QStringLiteral("the option %1 gives no number of seconds").arg(u'"' + option + u'"'));
    }
    FChapters.append({title, ini, fim, line, location});
    return true;
  }

  QXmlStreamReader FXml;
  QList<TChapter>& FChapters;
  TReadError& FError;
};

} // namespace

// ---- Times and escapes --------------------------------------------------------------------

QString VttTime(qint64 aMs) {
  const qint64 s = aMs / 1000;
  return QStringLiteral("%1:%2:%3.%4")
      .arg(Two(s / 3600), Two(s / 60 % 60), Two(s % 60))
      .arg(aMs % 1000, 3, 10, QChar(u'0'));
}

QString SecondsText(qint64 aMs) {
  return QStringLiteral("%1.%2").arg(aMs / 1000).arg(aMs % 1000, 3, 10, QChar(u'0'));
}

QString ClockText(qint64 aMs, bool aHours) {
  const qint64 s = aMs / 1000;
  if (aHours) return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(Two(s / 60 % 60), Two(s % 60));
  return QStringLiteral("%1:%2").arg(s / 60).arg(Two(s % 60));
}

QString StampText(qint64 aMs, bool aHours) {
  const QString clock = ClockText(aMs, aHours);
  if (aMs % 1000 == 0) return clock;
  return clock + QStringLiteral(".%1").arg(aMs % 1000, 3, 10, QChar(u'0'));
}

QString VttEscaped(const QString& aText) {
  QString text;
  text.reserve(aText.size());
  for (const QChar c : OneLine(aText)) {
    if (c == u'&')
      text += QStringLiteral("&amp;");
    else if (c == u'<')
      text += QStringLiteral("&lt;");
    else if (c == u'>')
      text += QStringLiteral("&gt;"); // so that no "-->" is ever left in a cue
    else
      text += c;
  }
  return text;
}

QString VttChapterEscaped(const QString& aText) {
  const QString line = OneLine(aText);
  QString text;
  text.reserve(line.size());
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    const QChar next = i + 1 < line.size() ? line[i + 1] : QChar();
    // What HTML's reading of a character reference goes on with after "&".
    const bool startsReference = next == u'#' || (next.unicode() < 128 && next.isLetterOrNumber());
    if (c == u'&' && startsReference)
      text += QStringLiteral("&amp;");
    else if (c == u'<')
      text += QStringLiteral("&lt;");
    else if (c == u'>')
      text += QStringLiteral("&gt;");
    else
      text += c;
  }
  return text;
}

QString EdlValue(const QString& aValue) {
  // Separators (",", ";", line ends), "=" (a parameter's name), "%" (a length prefix), "!" and
  // "#" (a header or a comment at the start of a line), and blanks around the value.
  static const QString special = QStringLiteral(",;\n\r=%!#");
  bool plain = !aValue.isEmpty() && aValue.trimmed() == aValue;
  for (const QChar c : aValue)
    plain = plain && !special.contains(c);
  if (plain) return aValue;
  return QStringLiteral("%%1%").arg(aValue.toUtf8().size()) + aValue;
}

QString FfMetadataEscaped(const QString& aText) {
  QString text;
  text.reserve(aText.size() + 1);
  for (const QChar c : aText) {
    if (c == u'=' || c == u';' || c == u'#' || c == u'\\' || c == u'\n') text += u'\\';
    text += c;
  }
  if (aText.endsWith(u'\\')) text += u' ';
  return text;
}

// ---- Writers ------------------------------------------------------------------------------

QByteArray WriteWebVttChapters(const QList<TChapter>& aChapters) {
  QString text = QStringLiteral("WEBVTT\n");
  for (const TChapter& c : aChapters)
    text += QStringLiteral("\n%1 --> %2\n%3\n")
                .arg(VttTime(c.FIni), VttTime(c.FFim), VttChapterEscaped(c.FName));
  if (aChapters.isEmpty()) text += u'\n';
  return text.toUtf8();
}

QByteArray WriteWebVttNotes(const QList<TNoteCue>& aNotes) {
  QString text = QStringLiteral("WEBVTT\n");
  int number = 0;
  for (const TNoteCue& note : aNotes) {
    text += QStringLiteral("\nnote-%1\n%2 --> %3\n")
                .arg(++number)
                .arg(VttTime(note.FIni), VttTime(note.FFim));
    for (const QString& line : note.FLines) {
      // A blank line would end the cue.
      const QString escaped = VttEscaped(line);
      if (!escaped.trimmed().isEmpty()) text += escaped + u'\n';
    }
  }
  if (aNotes.isEmpty()) text += u'\n';
  return text.toUtf8();
}

QByteArray WriteMpvEdl(const QList<TChapter>& aChapters, const QString& aMedia) {
  QString text = QStringLiteral("# mpv EDL v0\n");
  const QString media = EdlValue(aMedia);
  for (const TChapter& c : aChapters)
    text += QStringLiteral("%1,%2,%3,title=%4\n")
                .arg(media, SecondsText(c.FIni), SecondsText(c.FFim - c.FIni), EdlValue(c.FName));
  return text.toUtf8();
}

QByteArray WriteFfMetadata(const QList<TChapter>& aChapters) {
  QString text = QStringLiteral(";FFMETADATA1\n");
  for (const TChapter& c : aChapters)
    text += QStringLiteral("[CHAPTER]\nTIMEBASE=1/1000\nSTART=%1\nEND=%2\ntitle=%3\n")
                .arg(c.FIni)
                .arg(c.FFim)
                .arg(FfMetadataEscaped(OneLine(c.FName)));
  return text.toUtf8();
}

QByteArray WriteXspf(const QList<TChapter>& aChapters, const QUrl& aMedia, const QString& aTitle) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.setAutoFormatting(true);
  xml.setAutoFormattingIndent(2);
  xml.writeStartDocument();
  xml.writeNamespace(VlcNs, QStringLiteral("vlc"));
  xml.writeDefaultNamespace(XspfNs);
  xml.writeStartElement(XspfNs, QStringLiteral("playlist"));
  xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
  xml.writeTextElement(XspfNs, QStringLiteral("title"), XmlText(aTitle));
  xml.writeStartElement(XspfNs, QStringLiteral("trackList"));
  const QString location = QString::fromUtf8(aMedia.toEncoded());
  for (int i = 0; i < aChapters.size(); ++i) {
    const TChapter& c = aChapters[i];
    xml.writeStartElement(XspfNs, QStringLiteral("track"));
    xml.writeTextElement(XspfNs, QStringLiteral("location"), location);
    xml.writeTextElement(XspfNs, QStringLiteral("title"), XmlText(c.FName));
    xml.writeStartElement(XspfNs, QStringLiteral("extension"));
    xml.writeAttribute(QStringLiteral("application"), VlcApplication);
    xml.writeTextElement(VlcNs, QStringLiteral("id"), QString::number(i));
    xml.writeTextElement(VlcNs, QStringLiteral("option"),
                         QStringLiteral("start-time=") + SecondsText(c.FIni));
    xml.writeTextElement(VlcNs, QStringLiteral("option"),
                         QStringLiteral("stop-time=") + SecondsText(c.FFim));
    xml.writeEndElement(); // extension
    xml.writeEndElement(); // track
  }
  xml.writeEndElement(); // trackList
  xml.writeEndElement(); // playlist
  xml.writeEndDocument();
  return bytes;
}

QByteArray WriteTimestamps(const QList<TChapter>& aChapters, bool aHours) {
  QString text;
  for (const TChapter& c : aChapters)
    text += StampText(c.FIni, aHours) + u' ' + OneLine(c.FName) + u'\n';
  return text.toUtf8();
}

// ---- Reading ------------------------------------------------------------------------------

QString ChapterFormatName(TChapterFormat aFormat) {
  switch (aFormat) {
  case TChapterFormat::cfTimestamps:
    return QStringLiteral("timestamp lines");
  case TChapterFormat::cfWebVtt:
    return QStringLiteral("WebVTT");
  case TChapterFormat::cfFfMetadata:
    return QStringLiteral("ffmetadata");
  case TChapterFormat::cfMatroskaXml:
    return QStringLiteral("Matroska chapters");
  case TChapterFormat::cfSimpleChapters:
    return QStringLiteral("simple chapters");
  case TChapterFormat::cfFfprobeJson:
    return QStringLiteral("ffprobe JSON");
  case TChapterFormat::cfMpvEdl:
    return QStringLiteral("mpv EDL");
  case TChapterFormat::cfXspf:
    return QStringLiteral("XSPF");
  }
  return {};
}

bool IsPlayList(TChapterFormat aFormat) {
  return aFormat == TChapterFormat::cfMpvEdl || aFormat == TChapterFormat::cfXspf;
}

bool DecodeChapterFile(const QByteArray& aBytes, QString& aText, TReadError& aError) {
  if (aBytes.startsWith("\xFF\xFE") || aBytes.startsWith("\xFE\xFF")) {
    aText = DecodeText(aBytes);
    return true;
  }
  const QByteArray bytes = aBytes.startsWith("\xEF\xBB\xBF") ? aBytes.mid(3) : aBytes;
  const QList<QByteArray> lines = bytes.split('\n');
  for (int i = 0; i < lines.size(); ++i) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString line = decoder.decode(lines[i]);
    if (decoder.hasError())
      return Fail(aError, i + 1, QStringLiteral("the line is not UTF-8 text"));
  }
  aText = QString::fromUtf8(bytes);
  return true;
}

TChapterFormat DetectChapterFormat(const QString& aText) {
  for (const QString& line : SplitLines(aText)) {
    const QString text = line.trimmed();
    if (text.isEmpty()) continue;
    if (IsBlockWord(text, QStringLiteral("WEBVTT"))) return TChapterFormat::cfWebVtt;
    if (text.startsWith(QStringLiteral(";FFMETADATA"))) return TChapterFormat::cfFfMetadata;
    if (text == QString::fromLatin1(EdlHeader)) return TChapterFormat::cfMpvEdl;
    if (text.startsWith(u'{')) return TChapterFormat::cfFfprobeJson;
    static const QRegularExpression simple(QStringLiteral("^CHAPTER[0-9]+[ \\t]*="));
    if (simple.match(text).hasMatch()) return TChapterFormat::cfSimpleChapters;
    if (text.startsWith(u'<')) {
      QXmlStreamReader xml(aText);
      return xml.readNextStartElement() && xml.name() == QStringLiteral("playlist")
                 ? TChapterFormat::cfXspf
                 : TChapterFormat::cfMatroskaXml;
    }
    break;
  }
  return TChapterFormat::cfTimestamps;
}

bool ReadChapters(const QString& aText, TChapterFormat aFormat, QList<TChapter>& aChapters,
                  TReadError& aError, QStringList* aRemarks) {
  aChapters.clear();
  switch (aFormat) {
  case TChapterFormat::cfTimestamps:
    return ReadTimestamps(SplitLines(aText), aChapters, aError, aRemarks);
  case TChapterFormat::cfSimpleChapters:
    return ReadSimpleChapters(SplitLines(aText), aChapters, aError);
  case TChapterFormat::cfFfprobeJson:
    return ReadFfprobeJson(aText, aChapters, aError);
  case TChapterFormat::cfMpvEdl:
    return ReadMpvEdl(aText, aChapters, aError);
  case TChapterFormat::cfXspf:
    return TXspfReader(aText, aChapters, aError).Read();
  case TChapterFormat::cfWebVtt: {
    // Blank lines at the start are none of the format's; the header is the first line.
    QStringList lines = SplitLines(aText);
    int skipped = 0;
    while (!lines.isEmpty() && lines[0].trimmed().isEmpty()) {
      lines.removeFirst();
      ++skipped;
    }
    const bool ok = ReadWebVtt(lines, aChapters, aError);
    for (TChapter& c : aChapters)
      c.FLine += skipped;
    if (!ok) aError.FLine += skipped;
    return ok;
  }
  case TChapterFormat::cfFfMetadata: {
    QString text = aText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return ReadFfMetadata(text, aChapters, aError);
  }
  case TChapterFormat::cfMatroskaXml:
    return TMkvReader(aText, aChapters, aError).Read();
  }
  return false;
}

} // namespace od
