#include "windows/PlainText.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTextDocument>

namespace od {

namespace {

const QChar kEllipsis(0x2026);

// The first aLimit characters of aText, one fewer when the last would be half of a pair.
QString Head(const QString& aText, qsizetype aLimit) {
  qsizetype n = qMax<qsizetype>(0, aLimit);
  if (n > 0 && n < aText.size() && aText.at(n - 1).isHighSurrogate() &&
      aText.at(n).isLowSurrogate())
    --n;
  return aText.left(n);
}

} // namespace

QString ShownLine(const QString& aText, qsizetype aLimit) {
  if (aText.size() <= aLimit) return aText;
  return Head(aText, aLimit) + kEllipsis;
}

QString ShownName(const QString& aText) {
  return ShownLine(aText, kShownNameLimit);
}

QString ShownText(const QString& aText, qsizetype aLimit) {
  return ShownText(aText, aText.size(), aLimit);
}

QString ShownText(const QString& aStart, qsizetype aWholeSize, qsizetype aLimit) {
  if (aWholeSize <= aLimit) return aStart;
  const QString head = Head(aStart, aLimit);
  return head + kEllipsis + u'\n' +
         QCoreApplication::translate("od::PlainText",
                                     "[O texto continua: %L1 caracteres a mais não são mostrados.]")
             .arg(aWholeSize - head.size());
}

QString JoinedStart(const QStringList& aLines, qsizetype aCount, qsizetype* aWholeSize) {
  qsizetype whole = aLines.isEmpty() ? 0 : aLines.size() - 1;
  for (const QString& line : aLines)
    whole += line.size();
  if (aWholeSize) *aWholeSize = whole;
  QString start;
  for (qsizetype i = 0; i < aLines.size() && start.size() < aCount; ++i) {
    if (i > 0) start += u'\n';
    start += aLines.at(i).left(aCount - start.size());
  }
  return start.left(aCount);
}

bool HasLongWord(const QString& aText, qsizetype aLimit) {
  qsizetype run = 0;
  for (const QChar c : aText) {
    if (c.isSpace()) {
      run = 0;
    } else if (++run > aLimit) {
      return true;
    }
  }
  return false;
}

QString PlainToolTip(const QString& aText) {
  if (aText.isEmpty()) return aText;
  QString text = ShownLine(aText);
  // A tooltip no taller than a screen: the lines past the last one kept go.
  qsizetype at = -1;
  for (qsizetype line = 0; line < kShownTipLines; ++line) {
    at = text.indexOf(u'\n', at + 1);
    if (at < 0) break;
  }
  if (at >= 0 && at + 1 < text.size()) text = text.left(at) + kEllipsis;
  // Qt::convertFromPlainText escapes the text and keeps its line ends as <br>; "white-space:
  // pre" keeps runs of spaces, as the plain text has them.
  return Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

QString PlainWindowTitle(const QString& aText) {
  QString title = ShownName(aText);
  title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
  return title;
}

void MakeLabelsPlain(QWidget* aRoot) {
  if (!aRoot) return;
  if (auto* label = qobject_cast<QLabel*>(aRoot)) label->setTextFormat(Qt::PlainText);
  const auto labels = aRoot->findChildren<QLabel*>();
  for (QLabel* label : labels)
    label->setTextFormat(Qt::PlainText);
}

} // namespace od
