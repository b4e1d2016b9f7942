#pragma once
// Lets GoogleTest print Qt values when an expectation fails.

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <ostream>
#include <qnamespace.h>

inline void PrintTo(const QString& aText, std::ostream* aOut) {
  *aOut << '"' << aText.toStdString() << '"';
}
inline void PrintTo(const QStringList& aList, std::ostream* aOut) {
  *aOut << '{';
  for (qsizetype i = 0; i < aList.size(); ++i)
    *aOut << (i ? ", \"" : "\"") << aList[i].toStdString() << '"';
  *aOut << '}';
}
inline void PrintTo(const QByteArray& aBytes, std::ostream* aOut) {
  *aOut << '"' << aBytes.toStdString() << '"';
}
inline void PrintTo(const QRect& aRect, std::ostream* aOut) {
  *aOut << aRect.x() << ',' << aRect.y() << ' ' << aRect.width() << 'x' << aRect.height();
}
inline void PrintTo(const QSize& aSize, std::ostream* aOut) {
  *aOut << aSize.width() << 'x' << aSize.height();
}
inline void PrintTo(const QPoint& aPoint, std::ostream* aOut) {
  *aOut << '(' << aPoint.x() << ',' << aPoint.y() << ')';
}
inline void PrintTo(const Qt::WindowStates& aStates, std::ostream* aOut) {
  QStringList names;
  if (aStates & Qt::WindowMinimized) names << "minimised";
  if (aStates & Qt::WindowMaximized) names << "maximised";
  if (aStates & Qt::WindowFullScreen) names << "full screen";
  if (aStates & Qt::WindowActive) names << "active";
  *aOut << (names.isEmpty() ? QStringLiteral("normal") : names.join(u'+')).toStdString();
}
