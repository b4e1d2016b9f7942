#pragma once
// The viewer's commands and keys: the one list the viewer binds (each key, and a line of the
// picture's context menu for those that have one), the resume bar takes its two keys from, and
// "ovrimo-dezire --keys" prints, which is where the manual's KEYS section comes from. A key bound
// in the viewer outside this list is missing from the manual, and a test says so.

#include <QKeyCombination>
#include <QKeySequence>
#include <QList>
#include <QString>

namespace od {

// Left/Right seek by this much, Up/Down and a notch of the wheel change the volume by this.
inline constexpr int kSeekStepMs = 5000;
inline constexpr int kVolumeStepPercent = 5;

struct TViewerCommand {
  // The object name of the command's QAction (a line of the menu) or QShortcut (a key alone).
  const char* name;
  // The menu's line, marked with QT_TRANSLATE_NOOP in the viewer's context; null for a key
  // without a line in the menu.
  const char* text;
  // Qt::Key_unknown for a command with no key (the menu's line only).
  QKeyCombination key;
  // What it does, in English, for the manual and --keys: one sentence without its full stop,
  // "{seek}", "{volume}" and "{speeds}" standing for the steps below (CommandHelp fills them in).
  const char* help;
  // Where the key works, when not everywhere in the viewer ("while the resume bar shows").
  const char* when = nullptr;
  // The key table's line, for a key without a line in the menu (marked as the menu's lines
  // are, "{seek}" and "{volume}" standing for the steps); the menu's line otherwise.
  const char* keyText = nullptr;
  // The keyboard's media keys for the command: they work in every window of the program while
  // the viewer shows (a desktop that does not take them for itself gives them to the window in
  // front, whichever it is), where the command's own key stays the viewer's (Space in the main
  // window presses its buttons).
  QList<QKeyCombination> media = {};

  bool hasKey() const { return key.key() != Qt::Key_unknown; }
  QKeySequence sequence() const { return hasKey() ? QKeySequence(key) : QKeySequence(); }
  bool inMenu() const { return text != nullptr; }
  QList<QKeySequence> mediaSequences() const {
    return QList<QKeySequence>(media.begin(), media.end());
  }
};

// In the menu's order; the keys without a menu line after the menu's commands.
const QList<TViewerCommand>& ViewerCommands();
// The command named aName; a name not in the list is a programming error (it aborts).
const TViewerCommand& ViewerCommand(const char* aName);
// The command's help with the steps filled in.
QString CommandHelp(const TViewerCommand& aCommand);
// The command's line in the key table over the video, in the interface's language.
QString KeyTableText(const TViewerCommand& aCommand);
// How the manual and --keys write a key ("Ctrl+C", "PgUp", "["), the same in every language;
// the command's media keys, "Media Play, Toggle Media Play/Pause".
QString KeyName(const TViewerCommand& aCommand);
QString MediaKeyNames(const TViewerCommand& aCommand);

} // namespace od
