#pragma once
// The texts a window shows a user, gathered by walking its widgets, and the language files'
// messages, so that a test can tell a text left in Portuguese (or never translated at all)
// from one that follows the language.

#include "windows/TStringGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QWidget>

namespace od {

// Every text of aRoot and the widgets under it, each under a key that names where it stands
// ("lbl1.text", "pgcEdit.tab1", "grid.0,2"): window titles, tooltips, labels, buttons, group
// boxes, tabs, combo box items, actions, line edits and every cell of the string grids (their
// header rows included). Empty texts are left out.
inline QMap<QString, QString> VisibleTexts(QWidget* aRoot) {
  QMap<QString, QString> texts;
  QList<QWidget*> widgets{aRoot};
  widgets += aRoot->findChildren<QWidget*>();
  int unnamed = 0;
  for (QWidget* w : widgets) {
    const QString name = w->objectName().isEmpty()
                             ? QString("%1#%2").arg(w->metaObject()->className()).arg(unnamed++)
                             : w->objectName();
    const auto put = [&](const QString& aWhat, const QString& aText) {
      if (!aText.isEmpty()) texts.insert(name + "." + aWhat, aText);
    };
    if (w->isWindow()) put("title", w->windowTitle());
    put("tip", w->toolTip());
    for (int i = 0; const QAction* action : w->actions()) {
      put(QString("action%1").arg(i), action->text());
      put(QString("actiontip%1").arg(i++),
          action->toolTip() == action->text() ? QString() : action->toolTip());
    }
    if (auto* label = qobject_cast<QLabel*>(w)) put("text", label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) put("text", button->text());
    if (auto* box = qobject_cast<QGroupBox*>(w)) put("title", box->title());
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      put("text", edit->text());
      put("placeholder", edit->placeholderText());
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) put("text", memo->toPlainText());
    if (auto* tabs = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < tabs->count(); ++i)
        put(QString("tab%1").arg(i), tabs->tabText(i));
    if (auto* combo = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < combo->count(); ++i)
        put(QString("item%1").arg(i), combo->itemText(i));
    if (auto* grid = qobject_cast<TStringGrid*>(w))
      for (int r = 0; r < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c)
          put(QString("%1,%2").arg(r).arg(c), grid->Cells(c, r));
  }
  return texts;
}

// The messages of translations/en-us.ts: Portuguese source -> English translation.
inline QHash<QString, QString> EnglishMessages(const QString& aTsFile) {
  QHash<QString, QString> messages;
  QFile file(aTsFile);
  if (!file.open(QIODevice::ReadOnly)) return messages;
  const QString ts = QString::fromUtf8(file.readAll());
  static const QRegularExpression message(
      "<source>(.*?)</source>\\s*<translation[^>]*>(.*?)</translation>",
      QRegularExpression::DotMatchesEverythingOption);
  const auto unescape = [](QString aText) {
    return aText.replace("&lt;", "<")
        .replace("&gt;", ">")
        .replace("&quot;", "\"")
        .replace("&apos;", "'")
        .replace("&amp;", "&");
  };
  for (auto it = message.globalMatch(ts); it.hasNext();) {
    const auto match = it.next();
    messages.insert(unescape(match.captured(1)), unescape(match.captured(2)));
  }
  return messages;
}

// What a window shows in English that is wrong, given its texts in Portuguese (aPortuguese)
// and in English (aEnglish), both from VisibleTexts:
// - a text (or a line of it) that is a Portuguese source with a different English
//   translation: it was left in Portuguese;
// - a text that reads the same in both languages, unless aSame allows it (names, numbers, the
//   sample data the test put in): it never went through a translation, or its translation
//   is the Portuguese text again.
// Each finding reads "key: text".
inline QStringList Untranslated(const QMap<QString, QString>& aPortuguese,
                                const QMap<QString, QString>& aEnglish,
                                const QHash<QString, QString>& aMessages,
                                const QStringList& aSame) {
  QStringList found;
  for (auto it = aEnglish.constBegin(); it != aEnglish.constEnd(); ++it) {
    bool portuguese = false;
    for (const QString& line : it.value().split('\n')) {
      const auto message = aMessages.constFind(line);
      if (!line.isEmpty() && message != aMessages.constEnd() && *message != line) portuguese = true;
    }
    const bool same = aPortuguese.value(it.key()) == it.value() && !aSame.contains(it.value());
    if (portuguese || same) found << it.key() + ": " + it.value();
  }
  return found;
}

} // namespace od
