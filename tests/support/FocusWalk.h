#pragma once
// A window walked with the keyboard as a user walks it: Tab, Shift+Tab and Ctrl+Tab pressed on
// the control that has the focus, and what has the focus after each key.

#include <QApplication>
#include <QStringList>
#include <QTabBar>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace od {

// What a control is called in a walk: its object name; a list's table by its list, a page tab
// bar by its pages ("pgcAcompanha tabs"), an unnamed part by what it is part of.
inline QString FocusName(const QWidget* aWidget) {
  if (!aWidget) return QStringLiteral("(nothing)");
  const QWidget* parent = aWidget->parentWidget();
  if (qobject_cast<const QTabBar*>(aWidget) && parent)
    return parent->objectName() + QStringLiteral(" tabs");
  if (parent &&
      (aWidget->objectName() == QLatin1String("table") || aWidget->objectName().isEmpty() ||
       aWidget->objectName().startsWith(QLatin1String("qt_"))))
    return FocusName(parent) + QStringLiteral("/") +
           QLatin1String(aWidget->metaObject()->className());
  return aWidget->objectName();
}

// The controls of aWindow that Tab stops at: on the screen, enabled, taking the focus from Tab.
inline QList<QWidget*> TabStops(QWidget* aWindow) {
  QList<QWidget*> stops;
  for (QWidget* w : aWindow->findChildren<QWidget*>())
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(aWindow) && w->isEnabled() &&
        !w->focusProxy() && w->window() == aWindow)
      stops << w;
  return stops;
}

inline QStringList FocusNames(const QList<QWidget*>& aWidgets) {
  QStringList names;
  for (const QWidget* w : aWidgets)
    names << FocusName(w);
  return names;
}

// Presses aKey on the control of aWindow that has the focus (the window itself when none has)
// and gives what has the focus after it.
inline QWidget* PressOn(QWidget* aWindow, Qt::Key aKey,
                        Qt::KeyboardModifiers aModifiers = Qt::NoModifier) {
  QWidget* focus = aWindow->focusWidget();
  QTest::keyClick(focus ? focus : aWindow, aKey, aModifiers);
  return aWindow->focusWidget();
}

// From the control that has the focus, Tab (Shift+Tab when aBackwards) pressed until the focus
// is back there, or a control keeps it, or aLimit presses: what had the focus after each.
inline QList<QWidget*> TabRound(QWidget* aWindow, bool aBackwards, int aLimit) {
  QList<QWidget*> round;
  QWidget* start = aWindow->focusWidget();
  QWidget* at = start;
  for (int i = 0; i < aLimit; ++i) {
    QWidget* next = aBackwards ? PressOn(aWindow, Qt::Key_Backtab, Qt::ShiftModifier)
                               : PressOn(aWindow, Qt::Key_Tab);
    round << next;
    if (next == start || next == at) break;
    at = next;
  }
  return round;
}

inline QStringList Sorted(QStringList aNames) {
  std::sort(aNames.begin(), aNames.end());
  return aNames;
}

// The controls of aWindow that Tab stops at are aControls (by FocusName), and from one of them
// Tab goes round them all to it again, then Shift+Tab round: each way every control once, the
// second in the first's order backwards.
inline void ExpectTabRounds(QWidget* aWindow, const QStringList& aControls) {
  const QList<QWidget*> stops = TabStops(aWindow);
  EXPECT_EQ(Sorted(FocusNames(stops)), Sorted(aControls));
  ASSERT_FALSE(stops.isEmpty());
  stops.first()->setFocus(Qt::OtherFocusReason);
  ASSERT_EQ(aWindow->focusWidget(), stops.first());
  const int limit = 2 * int(stops.size()) + 2;
  const QList<QWidget*> forward = TabRound(aWindow, false, limit);
  EXPECT_EQ(forward.size(), stops.size()) << FocusNames(forward).join(u',').toStdString();
  EXPECT_EQ(forward.last(), stops.first());
  EXPECT_EQ(Sorted(FocusNames(forward)), Sorted(aControls));
  const QList<QWidget*> backward = TabRound(aWindow, true, limit);
  QList<QWidget*> reversed(forward.rbegin() + 1, forward.rend());
  reversed << forward.last();
  EXPECT_EQ(FocusNames(backward), FocusNames(reversed));
}

} // namespace od
