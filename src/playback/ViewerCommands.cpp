/*
 * Holds the table of the viewer's commands and turns its rows into text. The table mixes two
 * languages: help is plain English and is never translated, while the menu and key table lines are
 * Portuguese sources looked up in the interface's language. The step sizes stand in both as
 * placeholders, filled in only when a text is asked for, so a changed constant reaches every text
 * by itself. Key names come from the same rows, in a form that does not depend on the language.
 */
#include "playback/ViewerCommands.h"

#include "playback/TfrmViewer.h"

#include <QCoreApplication>
#include <QStringList>
#include <QtGlobal>
#include <cstring>

namespace od {

namespace {

// Marks a row without a key of its own; hasKey() tests for this value, and sequence() then gives
// an empty sequence.
constexpr QKeyCombination kNoKey(Qt::Key_unknown);
// Shared by the resume bar's two rows, so that both state the same condition.
constexpr const char* kResumeBar = "while the resume bar shows";

} // namespace

// Built at the first call and kept until the program ends, so references to its rows may be held.
// Fields are given by position: a row that needs keyText or media must write nullptr for the
// optional fields before it. A row with neither text nor keyText, such as actPause, has no line in
// the menu nor in the key table.
const QList<TViewerCommand>& ViewerCommands() {
  static const QList<TViewerCommand> commands = {
      // A keyboard's one play/pause key reaches Qt as Key_MediaPlay on X11 and Wayland
      // (XF86AudioPlay), so that key toggles as Space does.
      {"actPlayPause",
       QT_TRANSLATE_NOOP("od::TfrmViewer", "Reproduzir / pausar"),
       Qt::Key_Space,
       "pause or resume; a click on the picture does the same",
       nullptr,
       nullptr,
       {Qt::Key_MediaPlay, Qt::Key_MediaTogglePlayPause}},
      // Page Down goes on and Page Up back, as a presentation remote and the mark list's order
      // have it (mpv and Haruna run their chapters the other way).
      {"actPriorMark",
       QT_TRANSLATE_NOOP("od::TfrmViewer", "Marca anterior"),
       Qt::Key_PageUp,
       "the previous mark of the play list",
       nullptr,
       nullptr,
       {Qt::Key_MediaPrevious}},
      {"actNextMark",
       QT_TRANSLATE_NOOP("od::TfrmViewer", "Próxima marca"),
       Qt::Key_PageDown,
       "the next mark of the play list (down the panel's list)",
       nullptr,
       nullptr,
       {Qt::Key_MediaNext}},
      {"actFullScreen", QT_TRANSLATE_NOOP("od::TfrmViewer", "Tela cheia"), Qt::Key_F,
       "full screen on and off; a double click on the picture does the same"},
      {"actRepeat", QT_TRANSLATE_NOOP("od::TfrmViewer", "Repetir a marca"), Qt::Key_L,
       "repeat mode on and off (the button at the right end): at the end of the mark being "
       "played, play it again instead of moving on; off at each start"},
      {"actMute", QT_TRANSLATE_NOOP("od::TfrmViewer", "Sem som"), Qt::Key_M, "sound off and on"},
      {"actSnapshot", QT_TRANSLATE_NOOP("od::TfrmViewer", "Salvar a imagem"), Qt::Key_S,
       "save the picture shown, as a PNG in the user's pictures folder"},
      {"actCopyMoment", QT_TRANSLATE_NOOP("od::TfrmViewer", "Copiar o link deste momento"),
       Qt::CTRL | Qt::Key_C,
       "copy the link to the moment shown (the project's path, \"#t=\" and the time) to the "
       "clipboard"},
      {"actForgetSeen", QT_TRANSLATE_NOOP("od::TfrmViewer", "Esquecer as marcas vistas"), kNoKey,
       "forget the lesson's seen marks and its resume point"},
      {"actSlower", QT_TRANSLATE_NOOP("od::TfrmViewer", "Mais devagar"), Qt::Key_BracketLeft,
       "slower: {speeds} times the media's speed, staying at the ends; the sound keeps its "
       "pitch"},
      {"actFaster", QT_TRANSLATE_NOOP("od::TfrmViewer", "Mais rápido"), Qt::Key_BracketRight,
       "faster, by the same steps"},
      {"actNormalSpeed", QT_TRANSLATE_NOOP("od::TfrmViewer", "Velocidade normal"),
       Qt::Key_Backspace, "the media's own speed again"},
      {"actAudioTrack", QT_TRANSLATE_NOOP("od::TfrmViewer", "Próxima faixa de áudio"), Qt::Key_B,
       "the next audio track of the media"},
      {"actSubtitleTrack", QT_TRANSLATE_NOOP("od::TfrmViewer", "Próxima legenda"), Qt::Key_V,
       "the next subtitle track, and after the last, none"},
      {"actSubtitleFile", QT_TRANSLATE_NOOP("od::TfrmViewer", "Abrir arquivo de legendas..."),
       kNoKey, "add a subtitle file to the media's tracks"},
      {"actKeyHelp", QT_TRANSLATE_NOOP("od::TfrmViewer", "Teclas do visualizador"), Qt::Key_F1,
       "this table of keys over the picture, and away again; Esc closes it too"},
      {"keyKeyHelp", nullptr, Qt::Key_Question, "the table of keys, as F1", nullptr,
       QT_TRANSLATE_NOOP("od::TfrmViewer", "Teclas do visualizador")},
      {"keySeekBack", nullptr, Qt::Key_Left,
       "back {seek} seconds; a notch of the wheel over the track bar does the same", nullptr,
       QT_TRANSLATE_NOOP("od::TfrmViewer", "Voltar {seek} segundos")},
      {"keySeekForward", nullptr, Qt::Key_Right, "forward {seek} seconds", nullptr,
       QT_TRANSLATE_NOOP("od::TfrmViewer", "Avançar {seek} segundos")},
      {"keyVolumeUp", nullptr, Qt::Key_Up,
       "volume up {volume} %; a notch of the wheel over the picture does the same", nullptr,
       QT_TRANSLATE_NOOP("od::TfrmViewer", "Aumentar o volume em {volume}%")},
      {"keyVolumeDown", nullptr, Qt::Key_Down, "volume down {volume} %", nullptr,
       QT_TRANSLATE_NOOP("od::TfrmViewer", "Diminuir o volume em {volume}%")},
      {"keyLeaveFullScreen", nullptr, Qt::Key_Escape,
       "close the table of keys when it shows, else leave full screen", nullptr,
       QT_TRANSLATE_NOOP("od::TfrmViewer", "Fechar esta tabela; sair da tela cheia")},
      // Media keys alone: a key of its own for pausing only pauses.
      {"actPause", nullptr, kNoKey, "pause only", nullptr, nullptr, {Qt::Key_MediaPause}},
      {"actStop",
       nullptr,
       kNoKey,
       "stop the media; play then starts the play list from its first mark",
       nullptr,
       nullptr,
       {Qt::Key_MediaStop}},
      {"keyResumeContinue", nullptr, Qt::Key_C,
       "\"Continuar de ...\": go on from where the lesson's last presentation ended", kResumeBar,
       QT_TRANSLATE_NOOP("od::TfrmViewer", "Continuar de onde a aula parou")},
      {"keyResumeRestart", nullptr, Qt::Key_Home,
       "\"Começar do início\": play the lesson from its start", kResumeBar,
       QT_TRANSLATE_NOOP("od::TfrmViewer", "Começar do início")},
  };
  return commands;
}

// Compares the characters, not the pointers, so a name built elsewhere is found too. The first
// match wins, so names must be unique in the table.
const TViewerCommand& ViewerCommand(const char* aName) {
  for (const TViewerCommand& command : ViewerCommands())
    if (std::strcmp(command.name, aName) == 0) return command;
  // qFatal does not return, so no value is needed after the loop.
  qFatal("no viewer command named %s", aName);
}

// Fills in all three placeholders; a help text without them comes out unchanged.
QString CommandHelp(const TViewerCommand& aCommand) {
  QStringList speeds;
  for (const double speed : TfrmViewer::kSpeeds)
    speeds << QString::number(speed);
  // The last speed is set apart for the "and": steps of 0.5, 1 and 2 would give "0.5, 1 and 2".
  // takeLast needs a non-empty list, so kSpeeds must hold at least one speed.
  const QString last = speeds.takeLast();
  // Dividing by 1000.0 keeps fractions: 5000 ms gives "5", and 2500 would give "2.5".
  return QString::fromUtf8(aCommand.help)
      .replace(QLatin1String("{seek}"), QString::number(kSeekStepMs / 1000.0))
      .replace(QLatin1String("{volume}"), QString::number(kVolumeStepPercent))
      .replace(QLatin1String("{speeds}"), speeds.join(QLatin1String(", ")) + " and " + last);
}

QString KeyTableText(const TViewerCommand& aCommand) {
  // The key table's own line comes first, then the menu's; with neither, the result is empty.
  const char* source = aCommand.keyText ? aCommand.keyText : aCommand.text;
  if (!source) return {};
  // The context must be the one given to QT_TRANSLATE_NOOP in the table, or the lookup finds
  // nothing and the Portuguese source is shown.
  QString text = QCoreApplication::translate("od::TfrmViewer", source);
  // A menu line that opens a dialog ends in "..."; the table says what the key does.
  if (text.endsWith(QLatin1String("..."))) text.chop(3);
  // The steps go in after the translation, because the lookup needs the source text with its
  // placeholders; a translation must therefore keep "{seek}" and "{volume}" as they are.
  // Untranslated, "Voltar {seek} segundos" becomes "Voltar 5 segundos". "{speeds}" is not filled
  // in here, so it belongs in help texts alone.
  return text.replace(QLatin1String("{seek}"), QString::number(kSeekStepMs / 1000.0))
      .replace(QLatin1String("{volume}"), QString::number(kVolumeStepPercent));
}

QString KeyName(const TViewerCommand& aCommand) {
  // PortableText keeps the names independent of the interface's language, where NativeText could
  // translate them. A command without a key gives an empty string.
  return aCommand.sequence().toString(QKeySequence::PortableText);
}

// Lists the names in the order of the row's media keys; empty when the row has none.
QString MediaKeyNames(const TViewerCommand& aCommand) {
  QStringList names;
  for (const QKeySequence& key : aCommand.mediaSequences())
    names << key.toString(QKeySequence::PortableText);
  return names.join(QLatin1String(", "));
}

} // namespace od
