#include "app/CommandLine.h"

#include "common/Settings.h"
#include "playback/ViewerCommands.h"

#include <QFile>
#include <QStringList>

namespace od {

namespace {

// Qt's own options that take a value (the next argument, or after "=").
const QStringList kQtValueOptions = {"platform",
                                     "platformpluginpath",
                                     "platformtheme",
                                     "plugin",
                                     "qwindowgeometry",
                                     "geometry",
                                     "qwindowicon",
                                     "icon",
                                     "qwindowtitle",
                                     "title",
                                     "display",
                                     "name",
                                     "session",
                                     "style",
                                     "stylesheet",
                                     "qmljsdebugger",
                                     "fn",
                                     "font",
                                     "bg",
                                     "background",
                                     "fg",
                                     "foreground",
                                     "btn",
                                     "button",
                                     "visual",
                                     "ncols",
                                     "cmap",
                                     "im",
                                     "inputstyle"};
// Qt's own options that stand alone.
const QStringList kQtFlagOptions = {"reverse", "widgetcount", "nograb",
                                    "dograb",  "sync",        "testability"};

// The name of a Qt option written with one dash or two, without its "=value"; empty for an
// argument that is no option.
QString OptionName(const QString& aArg) {
  if (!aArg.startsWith(u'-')) return {};
  QString name = aArg.mid(aArg.startsWith(QLatin1String("--")) ? 2 : 1);
  const qsizetype equals = name.indexOf(u'=');
  if (equals >= 0) name.truncate(equals);
  return name;
}

constexpr int kIndent = 22, kWidth = 80;

// One entry of a list as help2man reads it: the tag indented by two, then the description at
// kIndent, on the tag's line when the tag leaves room for it, wrapped at kWidth.
QString ListEntry(const QString& aTag, const QString& aAbout) {
  QString text;
  QString line = QStringLiteral("  ") + aTag;
  if (line.size() + 2 > kIndent) {
    text += line + u'\n';
    line.clear();
  }
  line = line.leftJustified(kIndent);
  for (const QString& word : (aAbout + u'.').split(u' ')) {
    if (line.size() > kIndent && line.size() + 1 + word.size() > kWidth) {
      text += line + u'\n';
      line = QString(kIndent, u' ');
    }
    if (line.size() > kIndent) line += u' ';
    line += word;
  }
  return text + line + u'\n';
}

// The files the program keeps, as help2man reads a list: "Files:", then each file indented,
// with what it holds on the lines below at the indent help2man takes for a description.
QString FilesText() {
  QString text = QStringLiteral("Files:\n");
  for (const TStoredFileNote& note : TSettings::Files()) {
    // The path on a line of its own, however short.
    text += QStringLiteral("  ") + note.shownPath + u'\n';
    text += ListEntry(QString(), note.about);
  }
  return text +
         QStringLiteral("\n"
                        "Where $XDG_CONFIG_HOME, $XDG_STATE_HOME or $XDG_DATA_HOME is set, it\n"
                        "takes the place of ~/.config, ~/.local/state or ~/.local/share.\n");
}

} // namespace

TQtArguments::TQtArguments(int aArgc, const char* const* aArgv) {
  bool options = true;
  for (int i = 0; i < aArgc; ++i) {
    const QByteArray arg(aArgv[i]);
    const qsizetype equals = arg.indexOf('=');
    if (i > 0 && options && arg == "--") options = false;
    if (i > 0 && options && equals > 0 &&
        kQtValueOptions.contains(OptionName(QFile::decodeName(arg)))) {
      // Qt reads "-name value"; "--name" it reads as well, but one dash is its own form.
      const qsizetype start = arg.startsWith("--") ? 2 : 1;
      FArgs.push_back('-' + arg.mid(start, equals - start));
      FArgs.push_back(arg.mid(equals + 1));
      continue;
    }
    FArgs.push_back(arg);
  }
  for (QByteArray& arg : FArgs)
    FPointers.push_back(arg.data());
  FPointers.push_back(nullptr);
  FArgc = int(FArgs.size());
}

TCommandLine ParseCommandLine(int aArgc, const char* const* aArgv) {
  TCommandLine line;
  bool options = true;
  for (int i = 1; i < aArgc; ++i) {
    const QString arg = QFile::decodeName(aArgv[i]);
    if (options && arg == QLatin1String("--")) {
      options = false;
      continue;
    }
    if (!options || !arg.startsWith(u'-')) {
      if (line.project.isEmpty()) line.project = arg;
      continue;
    }
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
      line.action = TCommandLine::Help;
      return line;
    }
    if (arg == QLatin1String("--keys")) {
      line.action = TCommandLine::Keys;
      return line;
    }
    if (arg == QLatin1String("--version")) {
      line.action = TCommandLine::Version;
      return line;
    }
    // Qt reads its options with one dash or two.
    const QString name = OptionName(arg);
    const bool inlineValue = arg.contains(u'=');
    if (kQtValueOptions.contains(name)) {
      if (!inlineValue) ++i; // its value
      continue;
    }
    if (!inlineValue && kQtFlagOptions.contains(name)) continue;
    line.action = TCommandLine::Refuse;
    line.wrongArgument = arg;
    return line;
  }
  return line;
}

QString UsageText() {
  const QString usage = QStringLiteral(
      "Usage: ovrimo-dezire [PROJECT.mmrk[#MOMENT]]\n"
      "Opens the main window and, when a project is named, plays it: the video in the viewer,\n"
      "its marks and notes in the follow-along panel. Without a project the window shows the\n"
      "maker's page; projects open from the window too (\"Abrir projeto\", or a file dropped on\n"
      "it). Closing the main window ends the program. When the program is running already,\n"
      "it is given the project (or, without one, brought up) and this start ends.\n"
      "\n"
      "A moment after \"#\" starts the lesson there: \"#t=83\" (seconds, or 1:23, 0:01:23.5)\n"
      "or \"#mark=NAME\" (a mark's name, percent-encoded where needed). The project may be\n"
      "given as a file:// URI with the moment too. In the viewer, Ctrl+C copies such a link to\n"
      "the moment shown.\n"
      "\n"
      "In the viewer, F1 or ? shows its keys over the picture; --keys prints them.\n"
      "\n"
      "  --help      this text\n"
      "  --keys      the keys of the viewer\n"
      "  --version   the program's version\n"
      "  --          what follows is the project, even when it starts with \"-\"\n"
      "\n"
      "Qt's own options pass to Qt (-platform xcb, -display :1, -style fusion, ...).\n"
      "\n"
      "Exit status: 0 when the window is closed (a project that cannot be opened is explained\n"
      "in the window) or the running program took over, 64 for a wrong command line.\n");
  return usage + u'\n' + FilesText();
}

QString KeysText() {
  QString text = QStringLiteral(
      "Keys in the viewer, which a right click on the picture or the menu key shows in a menu\n"
      "too:\n");
  QString later;
  for (const TViewerCommand& command : ViewerCommands()) {
    if (command.when) continue;
    if (command.hasKey())
      text += ListEntry(KeyName(command), CommandHelp(command));
    else if (command.inMenu())
      later += ListEntry(u'"' + QString::fromUtf8(command.text) + u'"', CommandHelp(command));
  }
  QString media;
  for (const TViewerCommand& command : ViewerCommands()) {
    if (command.media.isEmpty()) continue;
    media += ListEntry(MediaKeyNames(command), command.hasKey()
                                                   ? QStringLiteral("as %1").arg(KeyName(command))
                                                   : CommandHelp(command));
  }
  QString when;
  for (const TViewerCommand& command : ViewerCommands()) {
    if (!command.when) continue;
    if (when != QLatin1String(command.when)) {
      when = QLatin1String(command.when);
      text += u'\n' + when.left(1).toUpper() + when.mid(1) + QStringLiteral(":\n");
    }
    text += ListEntry(KeyName(command), CommandHelp(command));
  }
  return text + QStringLiteral("\nIn the menu only, without a key:\n") + later +
         QStringLiteral("\nThe keyboard's media keys, in every window of the program while the "
                        "viewer shows:\n") +
         media;
}

QString VersionText(const QString& aVersion) {
  return QStringLiteral("ovrimo-dezire %1\n").arg(aVersion);
}

QString RefusalText(const QString& aArgument) {
  return QStringLiteral("ovrimo-dezire: unknown option '%1'\n"
                        "Try 'ovrimo-dezire --help' for more information.\n")
      .arg(aArgument);
}

} // namespace od
