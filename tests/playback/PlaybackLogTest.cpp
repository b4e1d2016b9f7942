// The trace's quoted texts: quotes and backslashes escaped, control characters written as
// escapes so that a name from a project never acts on the terminal.

#include "playback/PlaybackLog.h"

#include "playback/TPasLibVlcPlayer.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <mutex>
#include <utility>

namespace od {

namespace {

TEST(PlaybackLog, LogQuotedEscapesQuotesBackslashesAndControlCharacters) {
  struct TCase {
    QString text;
    QString quoted;
  };
  const TCase cases[] = {
      {"Abertura", "\"Abertura\""},
      {"", "\"\""},
      {"diz \"oi\"", "\"diz \\\"oi\\\"\""},
      {"C:\\Aulas\\", "\"C:\\\\Aulas\\\\\""},
      {QString::fromUtf8("Exercício"), QString::fromUtf8("\"Exercício\"")},
      {"\x1b[1A\x1b[2KApagou", "\"\\u001b[1A\\u001b[2KApagou\""},
      {"Volta\rAqui", "\"Volta\\rAqui\""},
      {"Sino\a", "\"Sino\\u0007\""},
      {QString("Del") + QChar(0x7f), "\"Del\\u007f\""},
      {"Com\ttab", "\"Com\\ttab\""},
      {"duas\nlinhas", "\"duas\\nlinhas\""},
      // A backslash of the text stays apart from an escape: "\\" then "u001b" is no ESC.
      {"\\u001b", "\"\\\\u001b\""},
      {QString(QChar(0x9b)) + "2J", "\"\\u009b2J\""},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(LogQuoted(c.text), c.quoted);
}

// The messages of "od.vlc" while it lives, as the program's handler gets them; the others go on
// to that handler.
struct TVlcMessages {
  struct TMessage {
    QtMsgType type;
    QString text;
    bool offThread;
  };
  static inline std::mutex Mutex;
  static inline QList<TMessage> Messages;
  static inline QtMessageHandler Previous = nullptr;

  TVlcMessages() { Previous = qInstallMessageHandler(Handle); }
  ~TVlcMessages() {
    qInstallMessageHandler(Previous);
    Take();
  }
  static void Handle(QtMsgType aType, const QMessageLogContext& aContext, const QString& aText) {
    if (aContext.category && QByteArray(aContext.category) == "od.vlc") {
      const std::lock_guard lock(Mutex);
      Messages.append({aType, aText, QThread::currentThread() != qApp->thread()});
      return;
    }
    Previous(aType, aContext, aText);
  }
  static QList<TMessage> Take() {
    const std::lock_guard lock(Mutex);
    return std::exchange(Messages, {});
  }
  static bool Has(QtMsgType aType) {
    const std::lock_guard lock(Mutex);
    return std::any_of(Messages.begin(), Messages.end(),
                       [aType](const TMessage& aMessage) { return aMessage.type == aType; });
  }
};

// libvlc's own messages reach "od.vlc" from libvlc's threads, as "<module>: <text>", only when
// the rules ask for them: by default a media libvlc refuses is reported by the player alone.
TEST(PlaybackLog, LibVlcMessagesArriveInTheirCategoryWhenAskedFor) {
  TVlcMessages messages;
  TPasLibVlcPlayer player;
  QSignalSpy errors(&player, &TPasLibVlcPlayer::OnMediaPlayerError);
  // A line of text under a media name: libvlc's demuxers refuse it, with errors and warnings.
  player.Play(OD_TEST_DATA "/media/notmedia.mp4");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 15000));
  const QList<TVlcMessages::TMessage> unasked = TVlcMessages::Take();
  EXPECT_TRUE(unasked.isEmpty()) << unasked.value(0).text.toStdString();

  QLoggingCategory::setFilterRules(QStringLiteral("od.vlc.warning=true\nod.vlc.critical=true"));
  player.Play(OD_TEST_DATA "/media/notmedia.mp4");
  const bool refusedAgain = QTest::qWaitFor(
      [&] { return errors.size() == 2 && TVlcMessages::Has(QtCriticalMsg); }, 15000);
  QLoggingCategory::setFilterRules(QString());
  ASSERT_TRUE(refusedAgain);
  const QList<TVlcMessages::TMessage> refused = TVlcMessages::Take();
  static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_ ]+: \\S"));
  bool offThread = false;
  for (const TVlcMessages::TMessage& message : refused) {
    EXPECT_TRUE(message.type == QtWarningMsg || message.type == QtCriticalMsg)
        << message.text.toStdString();
    EXPECT_TRUE(form.match(message.text).hasMatch()) << message.text.toStdString();
    offThread = offThread || message.offThread;
  }
  EXPECT_TRUE(offThread);

  QLoggingCategory::setFilterRules(QStringLiteral("od.vlc.debug=true"));
  player.Play(OD_TEST_DATA "/media/clip10.mp4");
  const bool debug = QTest::qWaitFor([] { return TVlcMessages::Has(QtDebugMsg); }, 15000);
  QLoggingCategory::setFilterRules(QString());
  player.Stop();
  EXPECT_TRUE(debug);
}

} // namespace

} // namespace od
