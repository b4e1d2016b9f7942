#include "ChapterFormats.h"

#include "common/TextFile.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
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

// ---- Timestamp lines ----------------------------------------------------------------------

bool ReadTimestamps(const QStringList& aLines, QList<TChapter>& aChapters, TReadError& aError) {
  // [0-9] rather than \d: other scripts' digits are no timestamp.
  static const QRegularExpression line(
      QStringLiteral("^(([0-9]+):)?([0-9]{1,2}):([0-9]{2})\\s+(.+)$"));
  for (int i = 0; i < aLines.size(); ++i) {
    const QString text = aLines[i].trimmed();
    if (text.isEmpty()) continue;
    const QRegularExpressionMatch m = line.match(text);
    if (!m.hasMatch())
      return Fail(aError, i + 1,
                  QStringLiteral("%1 is no timestamp line (M:SS Name or H:MM:SS Name)")
                      .arg(u'"' + text + u'"'));
    const bool hasHours = m.hasCaptured(2);
    bool ok = true;
    const qint64 hours = hasHours ? m.captured(2).toLongLong(&ok) : 0;
    const qint64 minutes = m.captured(3).toLongLong();
    const qint64 seconds = m.captured(4).toLongLong();
    if (!ok || hours > 1000000) return Fail(aError, i + 1, QStringLiteral("too many hours"));
    if (seconds > 59) return Fail(aError, i + 1, QStringLiteral("the seconds go past 59"));
    if (hasHours && minutes > 59)
      return Fail(aError, i + 1, QStringLiteral("the minutes go past 59"));
    aChapters.append(
        {m.captured(5).trimmed(), ((hours * 60 + minutes) * 60 + seconds) * 1000, -1, i + 1});
  }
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
                .arg(VttTime(c.FIni), VttTime(c.FFim), VttEscaped(c.FName));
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
    text += ClockText(c.FIni, aHours) + u' ' + OneLine(c.FName) + u'\n';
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
  }
  return {};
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
    if (text.startsWith(u'<')) return TChapterFormat::cfMatroskaXml;
    break;
  }
  return TChapterFormat::cfTimestamps;
}

bool ReadChapters(const QString& aText, TChapterFormat aFormat, QList<TChapter>& aChapters,
                  TReadError& aError) {
  aChapters.clear();
  switch (aFormat) {
  case TChapterFormat::cfTimestamps:
    return ReadTimestamps(SplitLines(aText), aChapters, aError);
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
