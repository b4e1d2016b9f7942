#include "windows/PlainText.h"

#include <QLabel>
#include <QTextDocument>

namespace od {

QString PlainToolTip(const QString& aText) {
  if (aText.isEmpty()) return aText;
  // Qt::convertFromPlainText escapes the text and keeps its line ends as <br>; "white-space:
  // pre" keeps runs of spaces, as the plain text has them.
  return Qt::convertFromPlainText(aText, Qt::WhiteSpacePre);
}

QString PlainWindowTitle(const QString& aText) {
  QString title = aText;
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
