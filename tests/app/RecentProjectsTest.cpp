// The shared list of recently used files: our entries merged into what other programs wrote,
// read back by GLib as GTK programs read it, and the main window's menu of recent projects.
#include "app/RecentProjects.h"

#include "../support/Environment.h"
#include "../support/SmallDisk.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace od {

namespace {

// What another program wrote: a text file of gedit's with data we do not know, and one of our
// projects that the file manager bookmarked first (its URI escaped in its own way).
const char kOthers[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
  <bookmark href="file:///home/ana/notas.txt" added="2026-01-02T10:00:00.000000Z" modified="2026-01-02T10:00:00.000000Z" visited="2026-01-02T10:00:00.000000Z">
    <title>Notas</title>
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="text/plain"/>
        <bookmark:groups><bookmark:group>gedit</bookmark:group></bookmark:groups>
        <bookmark:applications>
          <bookmark:application name="gedit" exec="&apos;gedit %u&apos;" modified="2026-01-02T10:00:00.000000Z" count="3"/>
        </bookmark:applications>
        <bookmark:private/>
      </metadata>
    </info>
  </bookmark>
  <bookmark href="PROJECT_URI" added="2026-01-01T09:00:00.000000Z" modified="2026-01-01T09:00:00.000000Z" visited="2026-01-01T09:00:00.000000Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="application/x-mmrk"/>
        <bookmark:applications>
          <bookmark:application name="org.gnome.Nautilus" exec="&apos;nautilus %u&apos;" modified="2026-01-01T09:00:00.000000Z" count="1"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
</xbel>
)";

// aElement as XML text.
QString Written(const QDomElement& aElement) {
  // Used to compare an element before and after an opening. Both sides are serialised with the
  // same indentation, so equal trees give equal strings even where the layout in the two lists
  // differs.
  QString text;
  QTextStream stream(&text);
  aElement.save(stream, 1);
  return text;
}

// Points XDG_DATA_HOME at a folder inside a temporary one, so the tests work on a list of their
// own and not on the user's. GoogleTest makes a new fixture object for each test, so no list
// carries over from one test to the next.
class RecentList : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // folder. The data folder itself is not made here: the first test relies on the opening to
    // make it.
    ASSERT_TRUE(FFolder.isValid());
    FEnv.Set("XDG_DATA_HOME", FFolder.filePath("data").toUtf8());
  }
  // A project file that exists.
  QString Project(const QString& aName) {
    // The file is empty, and that is enough here. It has to exist because RecentProjects leaves
    // out files that are gone, as the test that removes c.mmrk shows.
    const QString path = FFolder.filePath(aName);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return path;
  }
  // A list that cannot be opened gives a null array, which compares equal to an empty one. Callers
  // that must tell "no list" from "empty list" look at the file itself.
  QByteArray ListBytes() const {
    QFile file(RecentlyUsedFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Replaces whatever list was there. The file is closed on return, so the bytes are on disk
  // before the code under test looks. ASSERT leaves only this helper: a caller that must stop as
  // well wraps the call in ASSERT_NO_FATAL_FAILURE.
  void WriteList(const QByteArray& aBytes) {
    ASSERT_TRUE(QDir().mkpath(FFolder.filePath("data")));
    QFile file(RecentlyUsedFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aBytes);
  }
  // The bookmark element of aPath, as written.
  QDomElement Bookmark(const QDomDocument& aDoc, const QString& aPath) const {
    for (QDomElement b = aDoc.documentElement().firstChildElement("bookmark"); !b.isNull();
         b = b.nextSiblingElement("bookmark"))
      if (QUrl(b.attribute("href")).toLocalFile() == aPath) return b;
    // A null element: callers check isNull before they trust the attributes.
    return {};
  }
  // Uses EXPECT because ASSERT needs a function that returns void. A list that does not parse is
  // reported here and the test goes on with an empty document. Namespaces are not processed, so
  // elements are looked up by their prefixed names, such as "bookmark:application".
  QDomDocument Doc() const {
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(ListBytes()));
    return doc;
  }

  // Declared before FEnv and so destroyed after it: the environment object goes first, then the
  // folder it named.
  QTemporaryDir FFolder;
  TScopedEnvironment FEnv;
};

TEST_F(RecentList, IsMadeWhenThereIsNoneAndGLibReadsIt) {
  // The name is chosen for what a URI has to escape. A bare "#" would start a fragment, leaving a
  // path that ends in "parte " and losing "2.mmrk"; the space cannot stand in a URI as it is.
  const QString project = Project("Aula 1@Resumo, parte #2.mmrk");
  QString error;
  ASSERT_TRUE(AddRecentProject(project, &error)) << error.toStdString();
  // The same project a second time, which must update the bookmark and not add another. The single
  // bookmark and the count of 2 checked below both depend on this call.
  ASSERT_TRUE(AddRecentProject(project, &error)) << error.toStdString();
  const QDomDocument doc = Doc();
  EXPECT_EQ(doc.documentElement().attribute("version"), "1.0");
  ASSERT_FALSE(Bookmark(doc, project).isNull()) << ListBytes().toStdString();
  EXPECT_EQ(doc.documentElement().elementsByTagName("bookmark").size(), 1);
  EXPECT_EQ(RecentProjects(), QStringList{project});
#ifdef OD_RECENT_PROBE
  QProcess probe;
  // The probe takes the list and the application's name, and exits with a nonzero code when GLib
  // refuses the list. That makes the exit code below a check on the list's format as well.
  probe.start(OD_RECENT_PROBE, {RecentlyUsedFile(), "ovrimo-dezire"});
  ASSERT_TRUE(probe.waitForFinished(10000));
  ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
  // One entry gives one line and so four fields. A second entry would leave its line end inside a
  // field and make seven, which the size check catches.
  const QStringList fields = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().split('\t');
  ASSERT_EQ(fields.size(), 4) << fields.join('|').toStdString();
  EXPECT_EQ(QUrl(fields[0]).toLocalFile(), project);
  EXPECT_EQ(fields[1], "application/x-mmrk");
  // GLib gives the command line that opens the file again.
  EXPECT_EQ(fields[2], "ovrimo-dezire " + fields[0]);
  // Two openings of the same file, counted by our application's own entry.
  EXPECT_EQ(fields[3], "2");
#else
  // By now the checks made with Qt have run. Skipping makes the missing half of the test show in
  // the results, where a plain pass would hide it.
  GTEST_SKIP() << "GLib's development files (Debian: libglib2.0-dev) were not found when the "
                  "tests were built: the list was not read back with GLib";
#endif
}

TEST_F(RecentList, MergesIntoWhatOtherProgramsWrote) {
  const QString project = Project("Aula@Teste.mmrk");
  QByteArray others = kOthers;
  // Escapes everything outside the unreserved characters except the slash, so "@" becomes "%40".
  // Our own URIs keep "@" as it is, so the merge has to recognise the file although the two texts
  // differ.
  others.replace("PROJECT_URI", "file://" + QUrl::toPercentEncoding(project, "/"));
  ASSERT_NO_FATAL_FAILURE(WriteList(others));
  QDomDocument before;
  ASSERT_TRUE(before.setContent(others));
  // Taken from the list before the opening, to be compared with the same bookmark afterwards.
  const QString gedit = Written(Bookmark(before, "/home/ana/notas.txt"));

  QString error;
  ASSERT_TRUE(AddRecentProject(project, &error)) << error.toStdString();
  const QDomDocument after = Doc();
  // Another program's entry is as it was, what we do not know of it included.
  EXPECT_EQ(Written(Bookmark(after, "/home/ana/notas.txt")), gedit);
  // Our project's entry: still one, the file manager's line kept, ours added beside it.
  EXPECT_EQ(after.documentElement().elementsByTagName("bookmark").size(), 2);
  // Together with the count of two bookmarks above, finding the project here shows that it was
  // merged into the file manager's bookmark and not added a second time.
  const QDomElement ours = Bookmark(after, project);
  ASSERT_FALSE(ours.isNull()) << ListBytes().toStdString();
  EXPECT_EQ(ours.attribute("added"), "2026-01-01T09:00:00.000000Z");
  // A comparison of strings is enough: the times have a fixed width and run from year to
  // microsecond, all in UTC, so the order of the text is the order in time.
  EXPECT_GT(ours.attribute("modified"), "2026-01-01T09:00:00.000000Z");
  // The order matters to the checks below: our application goes after those already there.
  const QDomNodeList apps = ours.elementsByTagName("bookmark:application");
  ASSERT_EQ(apps.size(), 2);
  EXPECT_EQ(apps.at(0).toElement().attribute("name"), "org.gnome.Nautilus");
  EXPECT_EQ(apps.at(0).toElement().attribute("count"), "1");
  EXPECT_EQ(apps.at(1).toElement().attribute("name"), "ovrimo-dezire");
  // Starts at 1 although the file was bookmarked before, since the count belongs to the
  // application and not to the bookmark.
  EXPECT_EQ(apps.at(1).toElement().attribute("count"), "1");
  // Only what this program opened is offered.
  EXPECT_EQ(RecentProjects(), QStringList{project});
}

TEST_F(RecentList, AListThatCannotBeReadIsLeftAlone) {
  const QString project = Project("Aula@Teste.mmrk");
  // The lists are refused for different reasons. The second is well-formed XML, so its root
  // element is what gives it away, and the third is one byte past the limit, which tests the
  // boundary itself.
  const QByteArray cases[] = {
      "<xbel version=\"1.0\"><bookmark href=\"file:///a\">",      // cut short
      "<?xml version=\"1.0\"?><html><body>no list</body></html>", // another document
      QByteArray(int(kRecentFileLimit) + 1, ' '),                 // larger than the limit
  };
  for (const QByteArray& bytes : cases) {
    // Shortened because the last case is larger than the limit and would flood the output.
    SCOPED_TRACE(bytes.left(40).toStdString());
    ASSERT_NO_FATAL_FAILURE(WriteList(bytes));
    QString error;
    EXPECT_FALSE(AddRecentProject(project, &error));
    EXPECT_TRUE(error.contains("left alone")) << error.toStdString();
    // Compared as bytes: a list that was parsed and written again with the same meaning would fail
    // here too.
    EXPECT_EQ(ListBytes(), bytes);
    EXPECT_TRUE(RecentProjects().isEmpty());
  }
}

TEST_F(RecentList, OffersTheLastOpenedFirstAndOnlyThoseThatExist) {
  // Opened in the order a, b, c, a. The second opening of a moves it to the front, so the list
  // reads a, c, b, and neither the alphabet nor the first opening would give that order.
  const QString a = Project("a.mmrk"), b = Project("b.mmrk"), c = Project("c.mmrk");
  for (const QString& p : {a, b, c, a}) {
    ASSERT_TRUE(AddRecentProject(p));
    // The list's times count milliseconds.
    QThread::msleep(2);
  }
  EXPECT_EQ(RecentProjects(), (QStringList{a, c, b}));
  // The limit cuts from the end, so b, opened longest ago, is the one left out.
  EXPECT_EQ(RecentProjects(2), (QStringList{a, c}));
  // Nothing is opened after the removal, so it is the reading that has to notice that c is gone.
  ASSERT_TRUE(QFile::remove(c));
  EXPECT_EQ(RecentProjects(), (QStringList{a, b}));
}

// ---- Lists as other programs and careless hands leave them

// The warnings written on od.recent while it lives; every other message goes on as before.
class TRecentWarnings {
public:
  // FCurrent is set first because Collect can be called as soon as it is installed. There is a
  // single FCurrent, so at most one of these objects may live at a time.
  TRecentWarnings() {
    FCurrent = this;
    FPrevious = qInstallMessageHandler(&Collect);
  }
  // The reverse of the constructor: the previous handler is back before FCurrent is cleared, so
  // new messages no longer come to Collect when its object goes.
  ~TRecentWarnings() {
    qInstallMessageHandler(FPrevious);
    FCurrent = nullptr;
  }
  // A copy's destructor would put the previous handler back and clear FCurrent while the original
  // was still collecting.
  TRecentWarnings(const TRecentWarnings&) = delete;
  TRecentWarnings& operator=(const TRecentWarnings&) = delete;

  // The warnings so far, and none from then on.
  QStringList Take() {
    // Warnings can come from the thread that FinishesAlone starts, so the list is read and emptied
    // under the lock. Emptying it lets a test count the warnings of one step at a time.
    QMutexLocker lock(&FMutex);
    return std::exchange(FLines, {});
  }

private:
  // Static because Qt takes a plain function pointer as its handler. FCurrent is how it finds the
  // object to write to.
  static void Collect(QtMsgType aType, const QMessageLogContext& aContext, const QString& aText) {
    TRecentWarnings* self = FCurrent;
    // The category may be null, so it is tested before it is compared. A message of another kind
    // on od.recent, such as a debug line, is passed on and not counted.
    if (self && aType == QtWarningMsg && aContext.category &&
        QByteArray(aContext.category) == "od.recent") {
      QMutexLocker lock(&self->FMutex);
      self->FLines.append(aText);
      return;
    }
    if (self && self->FPrevious) self->FPrevious(aType, aContext, aText);
  }

  // Atomic because Qt calls the handler on whichever thread writes the message.
  static inline std::atomic<TRecentWarnings*> FCurrent = nullptr;
  QtMessageHandler FPrevious = nullptr;
  QMutex FMutex;
  QStringList FLines;
};

// Runs aStep on a thread of its own and waits for it. A step stuck opening the pipe at aPath
// (such an opening waits for a writer forever) is let go by opening the pipe for writing, and
// the result is false.
bool FinishesAlone(const std::function<void()>& aStep, const QString& aPath) {
  // Written by the step's thread and read by this one while both run, so it has to be atomic.
  std::atomic<bool> done = false;
  std::thread thread([&] {
    aStep();
    // Set after the step has returned, so a caller that sees true also sees what the step stored
    // through its references.
    done = true;
  });
  // Keeps this thread's events going while it waits, for ten seconds at most. The answer is kept
  // now because the loop below makes a stuck step finish too, and that must not count as finishing
  // alone.
  const bool alone = QTest::qWaitFor([&] { return done.load(); }, 10000);
  // Skipped when the step has finished. Otherwise it repeats, because a step let go once may open
  // the pipe again and get stuck anew.
  while (!done) {
    // With O_NONBLOCK, opening a pipe for writing fails at once while nobody has it open or is
    // opening it for reading, so this thread cannot get stuck as well. When it succeeds the
    // waiting reader is let go, and the close then gives it the end of the file.
    if (const int fd = open(QFile::encodeName(aPath).constData(), O_WRONLY | O_NONBLOCK); fd >= 0)
      close(fd);
    QThread::msleep(10);
  }
  // Must come before the return: the thread uses locals of this function by reference, and
  // destroying a thread that was not joined ends the program.
  thread.join();
  return alone;
}

// How a list's text is written as bytes.
enum class TForm { Utf8, Utf8Bom, Crlf, Utf16LE, Utf16BE, Utf32LE };

// aText (UTF-8) as a list's bytes in aForm; a UTF-16 list says so in its declaration.
QByteArray InForm(QByteArray aText, TForm aForm) {
  // The text is a copy, so the replacements below leave the caller's array as it was.
  switch (aForm) {
  case TForm::Utf8:
    return aText;
  case TForm::Utf8Bom:
    // The declaration still says UTF-8, which agrees with the mark.
    return "\xEF\xBB\xBF" + aText;
  case TForm::Crlf:
    return aText.replace("\n", "\r\n");
  case TForm::Utf16LE:
  case TForm::Utf16BE: {
    QStringEncoder encoder(aForm == TForm::Utf16LE ? QStringConverter::Utf16LE
                                                   : QStringConverter::Utf16BE,
                           QStringConverter::Flag::WriteBom);
    // The declaration is changed while the text is still UTF-8 and then encoded with the rest, so
    // that mark, declaration and bytes agree. A text without that declaration is encoded as it
    // stands.
    return encoder(QString::fromUtf8(aText.replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"")));
  }
  // The mark of this form is FF FE 00 00, which begins with the FF FE of little-endian UTF-16. A
  // reader that looks for the shorter mark first would take this list for UTF-16.
  case TForm::Utf32LE: {
    QStringEncoder encoder(QStringConverter::Utf32LE, QStringConverter::Flag::WriteBom);
    return encoder(QString::fromUtf8(aText.replace("encoding=\"UTF-8\"", "encoding=\"UTF-32\"")));
  }
  }
  return aText;
}

// The times written in a list's bytes.
QSet<QString> Stamps(const QByteArray& aBytes, TForm aForm) {
  // This will do for the Latin-1 list as well: its accented letters decode wrongly, but the times
  // are plain ASCII and come through whole.
  QString text = QString::fromUtf8(aBytes);
  // In UTF-16 a zero byte stands beside each ASCII character, so the pattern would find nothing
  // without decoding first.
  if (aForm == TForm::Utf16LE || aForm == TForm::Utf16BE)
    text = QStringDecoder(aForm == TForm::Utf16LE ? QStringConverter::Utf16LE
                                                  : QStringConverter::Utf16BE)(aBytes);
  if (aForm == TForm::Utf32LE) text = QStringDecoder(QStringConverter::Utf32LE)(aBytes);
  static const QRegularExpression stamp(
      QStringLiteral(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z)"));
  // A set, so that a time written in several places counts once. One opening writes its time up to
  // four times and must leave a single new member.
  QSet<QString> stamps;
  for (const QRegularExpressionMatch& m : stamp.globalMatch(text))
    stamps.insert(m.captured());
  return stamps;
}

// What GLib reads of a list for one application ("URI<TAB>MIME<TAB>EXEC<TAB>COUNT" a line);
// null when it cannot read the list.
QByteArray GLibReads(const QString& aFile, const char* aApplication) {
#ifdef OD_RECENT_PROBE
  QProcess probe;
  probe.start(OD_RECENT_PROBE, {aFile, aApplication});
  // A probe that hangs, or that GLib gives an error for the list, counts as unreadable. A missing
  // list is among these.
  if (!probe.waitForFinished(10000) || probe.exitCode() != 0) return {};
  const QByteArray out = probe.readAllStandardOutput();
  // Process output that is empty may be a null array. It is turned into an empty one that is not
  // null, so that "GLib read the list and found no entry" stays apart from "GLib could not read
  // it".
  return out.isNull() ? QByteArray("") : out;
#else
  Q_UNUSED(aFile)
  Q_UNUSED(aApplication)
  return {};
#endif
}

// The parts of the lists below, as GLib lays them out.
const char kHead[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
)";
const char kTail[] = "</xbel>\n";
// Another program's bookmark.
const char kGedit[] =
    R"(  <bookmark href="file:///home/ana/notas.txt" added="2026-01-02T10:00:00.000000Z" modified="2026-01-02T10:00:00.000000Z" visited="2026-01-02T10:00:00.000000Z">
    <title>Notas de aula: ação 😀</title>
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="text/plain"/>
        <bookmark:groups><bookmark:group>gedit</bookmark:group></bookmark:groups>
        <bookmark:applications>
          <bookmark:application name="gedit" exec="&apos;gedit %u&apos;" modified="2026-01-02T10:00:00.000000Z" count="3"/>
        </bookmark:applications>
        <bookmark:private/>
      </metadata>
    </info>
  </bookmark>
)";
// Our project's bookmark when this opening made it.
const char kOursMade[] =
    R"(  <bookmark href="@OURS@" added="@NOW@" modified="@NOW@" visited="@NOW@">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="application/x-mmrk"/>
        <bookmark:applications>
          <bookmark:application name="ovrimo-dezire" exec="&apos;ovrimo-dezire %u&apos;" modified="@NOW@" count="1"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
)";
// Our project as the file manager bookmarked it (its URI escaped in its own way), before and
// after the opening.
const char kTheirs[] =
    R"(  <bookmark href="@THEIRS@" added="2026-01-01T09:00:00.000000Z" modified="2026-01-01T09:00:00.000000Z" visited="2026-01-01T09:00:00.000000Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="application/x-mmrk"/>
        <bookmark:applications>
          <bookmark:application name="org.gnome.Nautilus" exec="&apos;nautilus %u&apos;" modified="2026-01-01T09:00:00.000000Z" count="1"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
)";
// Differs from kTheirs in three places: the times modified and visited, and a line for our
// application after the file manager's. The URI keeps the file manager's escaping, and its own
// time and count stay. @NOW@ stands for the time of the opening, known only after it was written.
const char kTheirsAfter[] =
    R"(  <bookmark href="@THEIRS@" added="2026-01-01T09:00:00.000000Z" modified="@NOW@" visited="@NOW@">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="application/x-mmrk"/>
        <bookmark:applications>
          <bookmark:application name="org.gnome.Nautilus" exec="&apos;nautilus %u&apos;" modified="2026-01-01T09:00:00.000000Z" count="1"/>
          <bookmark:application name="ovrimo-dezire" exec="&apos;ovrimo-dezire %u&apos;" modified="@NOW@" count="1"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
)";

// Puts nothing between the parts: each brings its own indentation and line end, so a list comes
// out byte for byte as its parts are written.
QByteArray Cat(std::initializer_list<const char*> aParts) {
  QByteArray all;
  for (const char* part : aParts)
    all += part;
  return all;
}

// The same element nested aDepth deep.
QByteArray Nested(int aDepth) {
  // Nested(2) is "<a><a></a></a>". Inside a bookmark's metadata there are four elements above it,
  // so Nested(248) puts the innermost one at depth 252, counting the root as 1.
  return QByteArray("<a>").repeated(aDepth) + QByteArray("</a>").repeated(aDepth);
}

// A list of about a kilobyte that grows without bound for practical purposes once its entities are
// expanded. It shows that a limit on the file's size is not enough by itself.
QByteArray BillionLaughs() {
  QByteArray dtd = "<!ENTITY lol0 \"lol\">\n";
  // Each entity is ten times the one before: lol0 has 3 characters, lol1 has 30, and lol9 has
  // 3,000,000,000.
  for (int i = 1; i <= 9; ++i)
    dtd += "<!ENTITY lol" + QByteArray::number(i) + " \"" +
           ("&lol" + QByteArray::number(i - 1) + ";").repeated(10) + "\">\n";
  // The title uses lol9, so a reader that expands what it meets would have to build the whole of
  // it.
  return "<?xml version=\"1.0\"?>\n<!DOCTYPE xbel [\n" + dtd +
         "]>\n<xbel version=\"1.0\"><bookmark href=\"file:///x\"><title>&lol9;</title>"
         "</bookmark></xbel>\n";
}

struct TListCase {
  const char* name;
  QByteArray before; // null: there is no list
  QByteArray after;  // what must come out; null: the list is left alone
  // Applied to the list before and to the one expected after, so an opening must write back the
  // encoding, mark and line ends that it found.
  TForm form = TForm::Utf8;
  // One more than the list had for our application: 4 becomes 5 and 2 becomes 3. A project that is
  // new to our application has 1.
  int count = 1; // our application's count, as GLib reads it after the opening
};

// Each list as it stands, and what one opening of our project must make of it: only our
// bookmark changes, every other byte is kept, and what cannot be kept is left alone.
TEST_F(RecentList, AnOpeningChangesOnlyOurBookmarkOrLeavesTheListAlone) {
  const QByteArray gedit = kGedit, theirs = kTheirs;
  // The expected lists fix where things go. A new bookmark comes last, before the root's end tag,
  // and a bookmark already there stays in its place. Layout follows the list: indented where its
  // bookmarks are, on one line where they are. Prefixes are those the root declares, and where it
  // declares none they are declared on the new info element. Missing attributes go after the
  // existing ones, except added, which is not invented for an old bookmark.
  const TListCase cases[] = {
      {"no list yet", {}, Cat({kHead, kOursMade, kTail})},
      {"without our project", Cat({kHead, kGedit, kTail}), Cat({kHead, kGedit, kOursMade, kTail})},
      {"our project bookmarked by the file manager", Cat({kHead, kGedit, kTheirs, kTail}),
       Cat({kHead, kGedit, kTheirsAfter, kTail})},
      {"our own entry to update",
       Cat({kHead,
            R"(  <bookmark href="@OURS@" added="2026-01-01T09:00:00.000000Z" modified="2026-01-01T09:30:00.000000Z" visited="2026-01-01T09:30:00.000000Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="application/x-mmrk"/>
        <bookmark:applications>
          <bookmark:application name="ovrimo-dezire" exec="&apos;ovrimo-dezire %u&apos;" modified="2026-01-01T09:30:00.000000Z" count="4"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
)",
            kGedit, kTail}),
       Cat({kHead,
            R"(  <bookmark href="@OURS@" added="2026-01-01T09:00:00.000000Z" modified="@NOW@" visited="@NOW@">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="application/x-mmrk"/>
        <bookmark:applications>
          <bookmark:application name="ovrimo-dezire" exec="&apos;ovrimo-dezire %u&apos;" modified="@NOW@" count="5"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
)",
            kGedit, kTail}),
       TForm::Utf8, 5},
      {"attributes in their own order, quoting and spacing",
       Cat({kHead,
            R"(  <bookmark  visited='2026-01-03T10:00:00.000000Z' href = "file:///home/ana/b.txt"
      added="2026-01-03T10:00:00.000000Z"/>
  <bookmark visited='2026-01-01T09:00:00.000000Z'   href='@THEIRS@' added="2026-01-01T09:00:00.000000Z" >
    <info><metadata owner='http://freedesktop.org'><mime:mime-type type="application/x-mmrk"/><bookmark:applications><bookmark:application count = '2' modified="2026-01-01T09:00:00.000000Z" name="ovrimo-dezire"	exec="&apos;ovrimo-dezire %u&apos;"/></bookmark:applications></metadata></info>
  </bookmark>
)",
            kTail}),
       Cat({kHead,
            R"(  <bookmark  visited='2026-01-03T10:00:00.000000Z' href = "file:///home/ana/b.txt"
      added="2026-01-03T10:00:00.000000Z"/>
  <bookmark visited='@NOW@'   href='@THEIRS@' added="2026-01-01T09:00:00.000000Z" modified="@NOW@" >
    <info><metadata owner='http://freedesktop.org'><mime:mime-type type="application/x-mmrk"/><bookmark:applications><bookmark:application count = '3' modified="@NOW@" name="ovrimo-dezire"	exec="&apos;ovrimo-dezire %u&apos;"/></bookmark:applications></metadata></info>
  </bookmark>
)",
            kTail}),
       TForm::Utf8, 3},
      {"references, CDATA, comments and instructions",
       Cat({R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- kept by hand -->
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks" xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <?editor keep this?>
  <bookmark href="file:///home/ana/a&amp;b.txt" added="2026-01-02T10:00:00.000000Z" modified="2026-01-02T10:00:00.000000Z" visited="2026-01-02T10:00:00.000000Z">
    <title><![CDATA[<Notas> & "mais"]]></title>
    <desc>&#x27;x&#39; &quot;y&quot; &lt;z&gt; &#128512;</desc>
    <info><metadata owner="http://freedesktop.org"><bookmark:applications><bookmark:application name="gedit" exec="&apos;gedit %u&apos;" modified="2026-01-02T10:00:00.000000Z" count="3"/></bookmark:applications></metadata></info>
  </bookmark>
  <!-- the file manager's -->
)",
            kTheirs, kTail}),
       Cat({R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- kept by hand -->
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks" xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <?editor keep this?>
  <bookmark href="file:///home/ana/a&amp;b.txt" added="2026-01-02T10:00:00.000000Z" modified="2026-01-02T10:00:00.000000Z" visited="2026-01-02T10:00:00.000000Z">
    <title><![CDATA[<Notas> & "mais"]]></title>
    <desc>&#x27;x&#39; &quot;y&quot; &lt;z&gt; &#128512;</desc>
    <info><metadata owner="http://freedesktop.org"><bookmark:applications><bookmark:application name="gedit" exec="&apos;gedit %u&apos;" modified="2026-01-02T10:00:00.000000Z" count="3"/></bookmark:applications></metadata></info>
  </bookmark>
  <!-- the file manager's -->
)",
            kTheirsAfter, kTail})},
      {"a byte-order mark", Cat({kHead, kGedit, kTail}), Cat({kHead, kGedit, kOursMade, kTail}),
       TForm::Utf8Bom},
      {"CR LF line ends", Cat({kHead, kGedit, kTheirs, kTail}),
       Cat({kHead, kGedit, kTheirsAfter, kTail}), TForm::Crlf},
      {"UTF-16, little-endian", Cat({kHead, kGedit, kTheirs, kTail}),
       Cat({kHead, kGedit, kTheirsAfter, kTail}), TForm::Utf16LE},
      {"UTF-16, big-endian", Cat({kHead, kGedit, kTail}), Cat({kHead, kGedit, kOursMade, kTail}),
       TForm::Utf16BE},
      {"UTF-32", Cat({kHead, kGedit, kTail}), Cat({kHead, kGedit, kOursMade, kTail}),
       TForm::Utf32LE},
      {"Latin-1, as declared",
       Cat({kHead,
            "  <bookmark href=\"file:///home/ana/x.txt\"><title>a\xe7\xe3o</title></bookmark>\n",
            kTail})
           .replace("UTF-8", "ISO-8859-1"),
       Cat({kHead,
            "  <bookmark href=\"file:///home/ana/x.txt\"><title>a\xe7\xe3o</title></bookmark>\n",
            kOursMade, kTail})
           .replace("UTF-8", "ISO-8859-1")},
      {"the root alone, declaring no prefixes",
       "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\"/>\n",
       R"(<?xml version="1.0"?>
<xbel version="1.0">
  <bookmark href="@OURS@" added="@NOW@" modified="@NOW@" visited="@NOW@">
    <info xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks" xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="application/x-mmrk"/>
        <bookmark:applications>
          <bookmark:application name="ovrimo-dezire" exec="&apos;ovrimo-dezire %u&apos;" modified="@NOW@" count="1"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
</xbel>
)"},
      {"prefixes of their own, our entry without a type",
       R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bk="http://www.freedesktop.org/standards/desktop-bookmarks" xmlns:mt="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href="@THEIRS@" added="2026-01-01T09:00:00.000000Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <bk:applications>
          <bk:application name="org.gnome.Nautilus" exec="&apos;nautilus %u&apos;" modified="2026-01-01T09:00:00.000000Z" count="1"/>
        </bk:applications>
      </metadata>
    </info>
  </bookmark>
</xbel>
)",
       R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bk="http://www.freedesktop.org/standards/desktop-bookmarks" xmlns:mt="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href="@THEIRS@" added="2026-01-01T09:00:00.000000Z" modified="@NOW@" visited="@NOW@">
    <info>
      <metadata owner="http://freedesktop.org">
        <bk:applications>
          <bk:application name="org.gnome.Nautilus" exec="&apos;nautilus %u&apos;" modified="2026-01-01T09:00:00.000000Z" count="1"/>
          <bk:application name="ovrimo-dezire" exec="&apos;ovrimo-dezire %u&apos;" modified="@NOW@" count="1"/>
        </bk:applications>
        <mt:mime-type type="application/x-mmrk"/>
      </metadata>
    </info>
  </bookmark>
</xbel>
)"},
      {"our project bookmarked bare",
       Cat({kHead, "  <bookmark href=\"@THEIRS@\"/>\n", kGedit, kTail}),
       Cat({kHead,
            R"(  <bookmark href="@THEIRS@" modified="@NOW@" visited="@NOW@">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="application/x-mmrk"/>
        <bookmark:applications>
          <bookmark:application name="ovrimo-dezire" exec="&apos;ovrimo-dezire %u&apos;" modified="@NOW@" count="1"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
)",
            kGedit, kTail})},
      {"entities of its own, one outside the file",
       R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE xbel [
<!ENTITY who "Ana">
<!ENTITY secret SYSTEM "file:///etc/passwd">
]>
<xbel version="1.0"><bookmark href="file:///home/ana/x.txt"><title>&who; &secret;</title></bookmark></xbel>
)",
       R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE xbel [
<!ENTITY who "Ana">
<!ENTITY secret SYSTEM "file:///etc/passwd">
]>
<xbel version="1.0"><bookmark href="file:///home/ana/x.txt"><title>&who; &secret;</title></bookmark><bookmark href="@OURS@" added="@NOW@" modified="@NOW@" visited="@NOW@"><info xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks" xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"><metadata owner="http://freedesktop.org"><mime:mime-type type="application/x-mmrk"/><bookmark:applications><bookmark:application name="ovrimo-dezire" exec="&apos;ovrimo-dezire %u&apos;" modified="@NOW@" count="1"/></bookmark:applications></metadata></info></bookmark></xbel>
)"},
      {"nested 250 deep in another owner's metadata",
       Cat({kHead, kGedit, kTail})
           .replace("</info>", "  <metadata owner=\"http://example.org\">" + Nested(248) +
                                   "</metadata>\n    </info>"),
       Cat({kHead, kGedit, kOursMade, kTail})
           .replace("</info>\n  </bookmark>\n  <bookmark href=\"@OURS@\"",
                    "  <metadata owner=\"http://example.org\">" + Nested(248) +
                        "</metadata>\n    </info>\n  </bookmark>\n  <bookmark href=\"@OURS@\"")},
      // Left alone.
      {"nested 8,000 deep",
       Cat({kHead, kGedit, kTail}).replace("<bookmark:private/>", Nested(8000)),
       {}},
      {"a billion laughs", BillionLaughs(), {}},
      {"bytes that are not UTF-8", Cat({kHead, kGedit, kTail}).replace("ação", "a\xff\xfe"), {}},
      {"an encoding this program does not write back",
       "<?xml version=\"1.0\" encoding=\"KOI8-R\"?>\n<xbel version=\"1.0\"/>\n",
       {}},
      {"UTF-16 declared behind a UTF-8 byte-order mark",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<xbel version=\"1.0\"/>\n",
       {}},
  };
  ASSERT_TRUE(QDir().mkpath(FFolder.filePath("data")));
  const QString project = Project("Aula@Teste.mmrk");
  // The two spellings of one file: ours keeps "@" and the file manager's has "%40".
  const QByteArray ours = QUrl::fromLocalFile(project).toEncoded();
  const QByteArray escaped = "file://" + QUrl::toPercentEncoding(project, "/");
  // If both came out the same, the cases with @THEIRS@ would pass without showing that a bookmark
  // is recognised by its file and not by its text.
  ASSERT_NE(ours, escaped);
  // @NOW@ is left in place here, since its value can be read only from what the opening wrote.
  const auto fill = [&](QByteArray aText) {
    return aText.replace("@OURS@", ours).replace("@THEIRS@", escaped);
  };
  TRecentWarnings warnings;
  for (const TListCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's list goes first, so that "no list yet" really finds none. Failing to
    // remove a list that is not there does no harm.
    QFile::remove(RecentlyUsedFile());
    // Stays null when there is no list. It then holds no times, so those found afterwards all
    // count as new.
    QByteArray before;
    if (!c.before.isNull()) {
      before = InForm(fill(c.before), c.form);
      WriteList(before);
    }
    // Must be read before the opening, which changes the file.
    const QByteArray glibBefore = GLibReads(RecentlyUsedFile(), "gedit");
    QString error;
    const bool added = AddRecentProject(project, &error);
    const QByteArray after = ListBytes();
    // Taken right after the opening. A warning from the call to RecentProjects further down would
    // be counted in the next case, so reading a refused list has to be silent for the counts to
    // hold.
    const QStringList warned = warnings.Take();
    if (c.after.isNull()) {
      EXPECT_FALSE(added);
      EXPECT_TRUE(error.contains("left alone")) << error.toStdString();
      EXPECT_EQ(warned.size(), 1) << warned.join('\n').toStdString();
      // Covers the encodings too: a refused list may not be re-encoded or given another mark.
      EXPECT_TRUE(after == before) << after.left(2000).toStdString();
      EXPECT_TRUE(RecentProjects().isEmpty());
      continue;
    }
    if (!added) {
      // ASSERT would leave the whole test. Reporting and going on lets the remaining cases run.
      ADD_FAILURE() << "not added: " << error.toStdString();
      continue;
    }
    EXPECT_TRUE(warned.isEmpty()) << warned.join('\n').toStdString();
    // The times this opening wrote are one and the same; every other byte is as expected.
    const QSet<QString> now = Stamps(after, c.form) - Stamps(before, c.form);
    if (now.size() != 1) {
      ADD_FAILURE() << now.size() << " new times in:\n" << after.toStdString();
      continue;
    }
    // The time goes in before the text is encoded: in UTF-16 or UTF-32 the bytes of "@NOW@" would
    // not be found.
    const QByteArray expected =
        InForm(fill(c.after).replace("@NOW@", now.begin()->toUtf8()), c.form);
    // Compares with == so that a failure prints the two lists as text, with their lines, and not
    // as escaped strings.
    EXPECT_TRUE(after == expected) << "written:\n"
                                   << after.toStdString() << "\nexpected:\n"
                                   << expected.toStdString();
    // The other programs' bookmarks stay in the list but are not offered.
    EXPECT_EQ(RecentProjects(), QStringList{project});
    // GLib reads what it read before, other programs' entries as they were and ours among them.
    if (!glibBefore.isNull() || c.before.isNull()) {
      // When there was no list the first reading is null and this one is empty. The two compare
      // equal, so the case needs no branch of its own.
      EXPECT_EQ(GLibReads(RecentlyUsedFile(), "gedit"), glibBefore);
      // Asks for our application alone, so one line of four fields is expected even when other
      // programs have entries in the list.
      const QList<QByteArray> fields =
          GLibReads(RecentlyUsedFile(), "ovrimo-dezire").trimmed().split('\t');
      if (fields.size() != 4) {
        ADD_FAILURE() << "GLib does not read our entry in:\n" << after.toStdString();
        continue;
      }
      EXPECT_EQ(QUrl(QString::fromUtf8(fields[0])).toLocalFile(), project);
      EXPECT_EQ(fields[1], "application/x-mmrk");
      EXPECT_EQ(fields[3], QByteArray::number(c.count));
    }
    // The case with an entity that names /etc/passwd must come out with the reference still
    // written as a reference. Had it been expanded, the file's line for root would be in the list.
    EXPECT_FALSE(after.contains("root:"));
  }
#ifndef OD_RECENT_PROBE
  GTEST_SKIP() << "GLib's development files (Debian: libglib2.0-dev) were not found when the "
                  "tests were built: the lists were not read back with GLib";
#endif
}

// On a full disk the opening fails and says so: the list is as it was, and a list that was not
// there is not made.
TEST_F(RecentList, AFullDiskLeavesTheListAsItWas) {
  // Kept small so that the test can fill it. The list has to be on this disk, while the project's
  // own file stays in the ordinary temporary folder.
  TSmallDisk disk(64 * 1024);
  OD_SKIP_WITHOUT_SMALL_DISK(disk);
  FEnv.Set("XDG_DATA_HOME", disk.Path("data").toUtf8());
  ASSERT_TRUE(QDir().mkpath(disk.Path("data")));
  const QString project = Project("Aula@Teste.mmrk");
  QByteArray others = Cat({kHead, kGedit, kTheirs, kTail});
  // The file manager's bookmark is pointed at another project, so ours has to be added whole and
  // the new list is larger than the old.
  others.replace("@THEIRS@", "file:///home/ana/Aula%40Outra.mmrk");
  // Small enough to wait in a writer's buffer until the file is closed.
  ASSERT_LT(others.size(), 16 * 1024);
  // Written while there is still room; the disk is filled inside the loop.
  WriteList(others);
  TRecentWarnings warnings;
  // The order matters: the first round needs the list written above, and the second removes it.
  for (const bool listThere : {true, false}) {
    SCOPED_TRACE(listThere ? "a list of other programs' entries" : "no list yet");
    if (!listThere) {
      ASSERT_TRUE(QFile::remove(RecentlyUsedFile()));
    }
    // More is asked for than the whole disk holds. The second round needs another filler because
    // removing the list gave back some room, while the first filler is still there.
    disk.Fill(listThere ? "filler" : "filler2", 128 * 1024);
    QString error;
    EXPECT_FALSE(AddRecentProject(project, &error));
    EXPECT_FALSE(error.isEmpty());
    // A failed opening is logged once, as well as being told through the error text.
    EXPECT_EQ(warnings.Take().size(), 1);
    EXPECT_EQ(QFileInfo::exists(RecentlyUsedFile()), listThere);
    if (listThere) {
      // A list rewritten in place would be cut short or empty by now, since the new bytes have
      // nowhere to go.
      EXPECT_TRUE(ListBytes() == others) << ListBytes().size();
    }
    // Nothing is left behind beside it.
    EXPECT_EQ(
        QDir(disk.Path("data")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        listThere ? QStringList{"recently-used.xbel"} : QStringList{});
  }
}

// People keep their dotfiles elsewhere and link them in: the list a link leads to is the one
// updated, in its own folder, and the link stays as it was.
TEST_F(RecentList, AListLinkedInIsUpdatedWhereItLives) {
  ASSERT_TRUE(QDir().mkpath(FFolder.filePath("data")));
  ASSERT_TRUE(QDir().mkpath(FFolder.filePath("dotfiles")));
  const QString target = FFolder.filePath("dotfiles/recently-used.xbel");
  const QByteArray others = Cat({kHead, kGedit, kTail});
  {
    // The inner block closes the file, so the list is complete on disk before the link to it is
    // used.
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(others);
  }
  // A relative link is resolved from the folder it is in, here data, and not from the program's
  // working folder. Resolving it wrongly would send the update to another place.
  ASSERT_EQ(symlink("../dotfiles/recently-used.xbel", QFile::encodeName(RecentlyUsedFile())), 0);
  const QString project = Project("Aula@Teste.mmrk");
  QString error;
  ASSERT_TRUE(AddRecentProject(project, &error)) << error.toStdString();
  // Fails if the opening put a new regular file in the link's place, as renaming a finished file
  // over the link's own path would do.
  EXPECT_EQ(QFileInfo(RecentlyUsedFile()).symLinkTarget(), target);
  EXPECT_EQ(QFile::symLinkTarget(RecentlyUsedFile()), target);
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Read from the target and not through the link, to see that the update reached the file where
  // it lives.
  const QByteArray after = file.readAll();
  EXPECT_TRUE(after.startsWith(Cat({kHead, kGedit}))) << after.toStdString();
  EXPECT_TRUE(after.contains(QUrl::fromLocalFile(project).toEncoded()));
  EXPECT_EQ(RecentProjects(), QStringList{project});
  // Both folders are checked: a temporary file may be made beside the link or beside its target,
  // and neither may keep one.
  for (const char* folder : {"data", "dotfiles"})
    EXPECT_EQ(QDir(FFolder.filePath(folder))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"recently-used.xbel"});
}

// In the list's place something that is no regular file: it is left as it is, and neither
// reading nor writing waits on it.
TEST_F(RecentList, WhatIsNoRegularFileIsLeftAlone) {
  struct TCase {
    const char* name;
    // Makes the thing at the list's path and returns false, with errno set, when it could not.
    std::function<bool(const QByteArray&)> make;
  };
  // Lies outside the data folder, so that the later look at that folder finds the list's path and
  // nothing else.
  const QByteArray elsewhere = QFile::encodeName(FFolder.filePath("elsewhere"));
  const TCase cases[] = {
      {"a pipe", [](const QByteArray& aList) { return mkfifo(aList, 0600) == 0; }},
      {"a link to a pipe",
       [&](const QByteArray& aList) {
         return mkfifo(elsewhere, 0600) == 0 && symlink(elsewhere, aList) == 0;
       }},
      // As /dev/zero: endless.
      {"a device",
       [](const QByteArray& aList) { return mknod(aList, S_IFCHR | 0666, makedev(1, 5)) == 0; }},
      {"a link to a device",
       [](const QByteArray& aList) { return symlink("/dev/zero", aList) == 0; }},
      {"a link that leads nowhere",
       [&](const QByteArray& aList) { return symlink(elsewhere, aList) == 0; }},
      {"a folder", [](const QByteArray& aList) { return mkdir(aList, 0700) == 0; }},
  };
  ASSERT_TRUE(QDir().mkpath(FFolder.filePath("data")));
  const QString project = Project("Aula@Teste.mmrk");
  const QByteArray list = QFile::encodeName(RecentlyUsedFile());
  TRecentWarnings warnings;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.make(list)) {
      // Making a device needs a privilege that ordinary users lack, and then the case is passed
      // over. Another error means the test's own preparation went wrong, so it stops.
      ASSERT_EQ(errno, EPERM) << strerror(errno);
      std::cout << "[ SKIPPED  ] " << c.name << ": cannot be made here (needs root)\n";
      continue;
    }
    struct stat before {};
    // lstat describes a link itself and does not follow it, so a link that leads nowhere can be
    // recorded too.
    ASSERT_EQ(lstat(list, &before), 0);
    const QString link = QFile::symLinkTarget(RecentlyUsedFile());
    // Starts as the wrong answer, so the check below passes only if the opening really returned
    // false.
    bool added = true;
    QString error;
    // Opening a pipe for reading waits for a writer, and there is none. On a thread of its own
    // such a wait becomes a failed check and does not hang the whole test run.
    EXPECT_TRUE(
        FinishesAlone([&] { added = AddRecentProject(project, &error); }, RecentlyUsedFile()));
    EXPECT_FALSE(added);
    EXPECT_TRUE(error.contains("left alone")) << error.toStdString();
    EXPECT_EQ(warnings.Take().size(), 1);
    // Holds an entry beforehand, so that an empty result must have come from RecentProjects.
    QStringList offered{"?"};
    EXPECT_TRUE(FinishesAlone([&] { offered = RecentProjects(); }, RecentlyUsedFile()));
    EXPECT_TRUE(offered.isEmpty());
    struct stat after {};
    ASSERT_EQ(lstat(list, &after), 0);
    // The mode holds the kind of file as well as its permissions, so a device or pipe replaced by
    // a regular file shows here.
    EXPECT_EQ(after.st_mode, before.st_mode);
    // Tells one device from another, which the mode alone does not.
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(QFile::symLinkTarget(RecentlyUsedFile()), link);
    // QDir::System is needed because Qt otherwise leaves out pipes, devices and links that lead
    // nowhere, and the folder would look empty.
    EXPECT_EQ(QDir(FFolder.filePath("data"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
              QStringList{"recently-used.xbel"});
    // rmdir removes only an empty folder, so this also shows that nothing was put inside it.
    // unlink removes a link and not what it leads to, so /dev/zero stays.
    if (S_ISDIR(after.st_mode))
      ASSERT_EQ(rmdir(list), 0);
    else
      ASSERT_EQ(unlink(list), 0);
    struct stat other {};
    // The pipe behind a link is removed because a later case needs this path to lead nowhere. For
    // that case nothing may be here: a regular file made through the link would fail the check for
    // a pipe.
    if (lstat(elsewhere, &other) == 0) {
      EXPECT_TRUE(S_ISFIFO(other.st_mode));
      ASSERT_EQ(unlink(elsewhere), 0);
    }
  }
}

} // namespace

} // namespace od
