#include "common/MomentLink.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace od {

namespace {

// Seconds alone, or minutes and seconds with hours before them; up to 9 digits of seconds
// (some 31 years), so that nothing overflows.
const QRegularExpression kSeconds(QStringLiteral(R"(^(\d{1,9})(?:\.(\d*))?$)"));
const QRegularExpression
    kClock(QStringLiteral(R"(^(?:(\d{1,6}):)?(\d{1,2}):(\d{2})(?:\.(\d*))?$)"));

qint64 Milliseconds(const QString& aFraction) {
  // ".5" is 500 ms, ".25" 250, ".1239" 123.
  return aFraction.isEmpty() ? 0 : (aFraction + QStringLiteral("00")).left(3).toLongLong();
}

// The moment a fragment names ("t=83&mark=x"); an empty link when it names none.
TMomentLink FromFragment(const QString& aEncodedFragment) {
  TMomentLink link;
  for (const QString& pair : aEncodedFragment.split(u'&', Qt::SkipEmptyParts)) {
    const qsizetype equals = pair.indexOf(u'=');
    if (equals <= 0) continue;
    const QString name = QUrl::fromPercentEncoding(pair.left(equals).toUtf8());
    const QString value = QUrl::fromPercentEncoding(pair.mid(equals + 1).toUtf8());
    if (name == QLatin1String("t") && !link.startMs) {
      // A range: the start, which may be left out (",90" starts at 0).
      const QString start = value.section(u',', 0, 0);
      link.startMs = start.isEmpty() && value.startsWith(u',') ? std::optional<qint64>(0)
                                                               : ParseMomentTime(start);
    } else if (name == QLatin1String("mark") && link.mark.isEmpty()) {
      link.mark = value;
    }
  }
  return link;
}

QString TimeValue(qint64 aMs) {
  QString text = QString::number(qMax<qint64>(0, aMs) / 1000);
  if (const qint64 ms = qMax<qint64>(0, aMs) % 1000; ms > 0) {
    QString fraction = QStringLiteral("%1").arg(ms, 3, 10, QLatin1Char('0'));
    while (fraction.endsWith(u'0'))
      fraction.chop(1);
    text += u'.' + fraction;
  }
  return text;
}

} // namespace

std::optional<qint64> ParseMomentTime(QStringView aText) {
  QString text = aText.trimmed().toString();
  if (text.startsWith(QLatin1String("npt:"))) text.remove(0, 4);
  if (const QRegularExpressionMatch m = kSeconds.match(text); m.hasMatch())
    return m.captured(1).toLongLong() * 1000 + Milliseconds(m.captured(2));
  if (const QRegularExpressionMatch m = kClock.match(text); m.hasMatch()) {
    const qint64 hours = m.captured(1).toLongLong();
    const qint64 minutes = m.captured(2).toLongLong();
    const qint64 seconds = m.captured(3).toLongLong();
    // Minutes and seconds of a clock stay under 60.
    if ((m.hasCaptured(1) && minutes >= 60) || seconds >= 60) return std::nullopt;
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + Milliseconds(m.captured(4));
  }
  return std::nullopt;
}

TMomentLink ParseMomentLink(const QString& aArgument) {
  if (aArgument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
    QUrl url(aArgument);
    // "file://localhost/path" is this machine's "/path".
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) url.setHost({});
    if (url.isValid() && url.isLocalFile()) {
      TMomentLink link = FromFragment(url.fragment(QUrl::FullyEncoded));
      link.project = url.toLocalFile();
      return link;
    }
  }
  const qsizetype hash = aArgument.lastIndexOf(u'#');
  if (hash > 0 && !QFileInfo::exists(aArgument)) {
    TMomentLink link = FromFragment(aArgument.mid(hash + 1));
    if (link.hasMoment()) {
      link.project = aArgument.left(hash);
      return link;
    }
  }
  TMomentLink link;
  link.project = aArgument;
  return link;
}

QString MomentFragment(const TMomentLink& aLink) {
  if (!aLink.mark.isEmpty()) {
    // Only what would end the value or change its reading is escaped; the name stays readable
    // ("mark=Introdução"), and a URI escapes the rest itself.
    QString value;
    for (const QChar c : aLink.mark) {
      if (c == u'%' || c == u'&' || c == u'#' || c.unicode() < 0x20 || c.unicode() == 0x7f)
        value += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
      else
        value += c;
    }
    return QStringLiteral("mark=") + value;
  }
  if (aLink.startMs) return QStringLiteral("t=") + TimeValue(*aLink.startMs);
  return {};
}

QString MomentLinkText(const QString& aProject, qint64 aMs) {
  return aProject + u'#' + MomentFragment({aProject, {}, aMs});
}

QUrl MomentLinkUrl(const TMomentLink& aLink) {
  QUrl url = QUrl::fromLocalFile(aLink.project);
  if (aLink.hasMoment()) url.setFragment(MomentFragment(aLink));
  return url;
}

} // namespace od
