#pragma once
// A key typed as the window system delivers it: to aWidget's window, the shortcuts first, then
// the widget with the focus. QTest's keyClick spells every key as text first and stops at the
// keys that have none (the media keys); this sends them without.

#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace od {

inline void TypeKey(QWidget* aWidget, Qt::Key aKey,
                    Qt::KeyboardModifiers aModifiers = Qt::NoModifier) {
  QTest::sendKeyEvent(QTest::Click, aWidget->window()->windowHandle(), aKey, QString(), aModifiers);
}

} // namespace od
