/*
 * Tests the parsing and writing of links that point at a moment in a project file. One table feeds
 * bare times to ParseMomentTime; a second feeds plain paths and file URIs to ParseMomentLink and
 * compares the project, the mark and the start. The last two tests go beyond a table: one needs a
 * real file on disk, the other sends what MomentLinkText and MomentLinkUrl write back through the
 * parser. In both tables -1 stands for an absent time, matching value_or(-1) in the checks.
 */
#include "common/MomentLink.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace od {

namespace {

struct TTimeCase {
  const char* FText;
  qint64 FMs; // -1: not a time
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing row would be shown as raw bytes.
void PrintTo(const TTimeCase& aCase, std::ostream* aOut) {
  *aOut << '"' << aCase.FText << '"';
}

class MomentTime : public testing::TestWithParam<TTimeCase> {};

TEST_P(MomentTime, ReadsNormalPlayTime) {
  const std::optional<qint64> ms = ParseMomentTime(QString::fromUtf8(GetParam().FText));
  EXPECT_EQ(ms.value_or(-1), GetParam().FMs);
}

// "1:23" is 60 + 23 = 83 s, and "25:00:00" is 25 * 3600 = 90000 s, so hours may pass 24. After a
// colon, minutes and seconds must stay below 60, and "1:2" shows that one digit is not enough
// there.
INSTANTIATE_TEST_SUITE_P(
    Table, MomentTime,
    testing::Values(TTimeCase{"83", 83000}, TTimeCase{"83.25", 83250}, TTimeCase{"83.", 83000},
                    TTimeCase{"0.1239", 123}, // beyond milliseconds: cut
                    TTimeCase{"1:23", 83000}, TTimeCase{"0:01:23.5", 83500},
                    TTimeCase{"01:02:03", 3723000}, TTimeCase{"25:00:00", 90000000},
                    TTimeCase{"npt:83", 83000}, TTimeCase{"npt:1:00:00", 3600000},
                    TTimeCase{"0", 0}, TTimeCase{"1:60", -1}, TTimeCase{"1:61:00", -1},
                    TTimeCase{"1:2", -1}, TTimeCase{"-5", -1}, TTimeCase{"abc", -1},
                    TTimeCase{"", -1}, TTimeCase{"1e3", -1}, TTimeCase{"12345678901", -1}));

struct TLinkCase {
  const char* FArgument;
  const char* FProject;
  const char* FMark;
  qint64 FMs; // -1: none
};
void PrintTo(const TLinkCase& aCase, std::ostream* aOut) {
  *aOut << '"' << aCase.FArgument << '"';
}

class MomentLinks : public testing::TestWithParam<TLinkCase> {};

TEST_P(MomentLinks, SplitProjectAndMoment) {
  const TMomentLink link = ParseMomentLink(QString::fromUtf8(GetParam().FArgument));
  EXPECT_EQ(link.project, QString::fromUtf8(GetParam().FProject));
  EXPECT_EQ(link.mark, QString::fromUtf8(GetParam().FMark));
  EXPECT_EQ(link.startMs.value_or(-1), GetParam().FMs);
}

// A plain path loses its fragment only when that names a moment, and the split falls at the last
// '#', which keeps "/a/b#c/" whole. A mark is percent-decoded after the keys are split at '&', so
// "mark=A%26B" gives "A&B" and not a mark "A". In a URI the path is decoded too: "%23" becomes
// '#'.
INSTANTIATE_TEST_SUITE_P(
    Table, MomentLinks,
    testing::Values(TLinkCase{"/a/aula@m.mmrk", "/a/aula@m.mmrk", "", -1},
                    TLinkCase{"aula.mmrk#t=83", "aula.mmrk", "", 83000},
                    TLinkCase{"/a/aula.mmrk#t=0:01:23.5", "/a/aula.mmrk", "", 83500},
                    TLinkCase{"/a/aula.mmrk#t=83,90", "/a/aula.mmrk", "",
                              83000}, // a range: its start
                    TLinkCase{"/a/aula.mmrk#t=,90", "/a/aula.mmrk", "", 0},
                    TLinkCase{"/a/aula.mmrk#mark=Introdução", "/a/aula.mmrk", "Introdução", -1},
                    TLinkCase{"/a/aula.mmrk#mark=Parte%201%2C%20%26%20fim", "/a/aula.mmrk",
                              "Parte 1, & fim", -1},
                    // The mark wins over the time; unknown keys are passed over.
                    TLinkCase{"/a/aula.mmrk#xywh=1,2,3,4&t=5&mark=M", "/a/aula.mmrk", "M", 5000},
                    // A fragment naming no moment belongs to the file's name.
                    TLinkCase{"/a/aula#2.mmrk", "/a/aula#2.mmrk", "", -1},
                    TLinkCase{"/a/aula.mmrk#t=abc", "/a/aula.mmrk#t=abc", "", -1},
                    TLinkCase{"/a/b#c/aula.mmrk#t=1", "/a/b#c/aula.mmrk", "", 1000},
                    TLinkCase{"file:///a/aula%40m.mmrk#t=83", "/a/aula@m.mmrk", "", 83000},
                    TLinkCase{"file:///a/b%23c/aula.mmrk#mark=Introdu%C3%A7%C3%A3o",
                              "/a/b#c/aula.mmrk", "Introdução", -1},
                    TLinkCase{"file:///a/aula.mmrk#mark=A%26B", "/a/aula.mmrk", "A&B", -1},
                    TLinkCase{"FILE:///a/aula.mmrk", "/a/aula.mmrk", "", -1},
                    TLinkCase{"file://localhost/a/aula.mmrk#t=2", "/a/aula.mmrk", "", 2000},
                    // A URI's fragment that names no moment is passed over.
                    TLinkCase{"file:///a/aula.mmrk#page=2", "/a/aula.mmrk", "", -1}));

TEST(MomentLink, AFileWhoseNameHoldsAFragmentIsThatFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString name = dir.filePath(QStringLiteral("aula.mmrk#t=5"));
  QFile file(name);
  // The file has to exist before the parse: the same text without a file behind it would be split
  // into "aula.mmrk" and 5 s.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const TMomentLink link = ParseMomentLink(name);
  EXPECT_EQ(link.project, name);
  EXPECT_FALSE(link.hasMoment());
}

TEST(MomentLink, WrittenLinksReadBack) {
  // The space, '#', '@', comma and accents in this path must survive both the plain and the
  // encoded form.
  const QString project = QStringLiteral("/aulas/Física #1/aula@Revisão, parte 2.mmrk");
  for (const qint64 ms : {qint64(0), qint64(83000), qint64(83250), qint64(3723045)}) {
    for (const QString& written :
         {MomentLinkText(project, ms),
          QString::fromUtf8(MomentLinkUrl({project, {}, ms}).toEncoded())}) {
      SCOPED_TRACE(written.toStdString());
      const TMomentLink link = ParseMomentLink(written);
      EXPECT_EQ(link.project, project);
      EXPECT_EQ(link.startMs.value_or(-1), ms);
    }
  }
  const QString mark = QStringLiteral("Parte 1, & \"fim\" 100% #2");
  const TMomentLink back =
      ParseMomentLink(QString::fromUtf8(MomentLinkUrl({project, mark, std::nullopt}).toEncoded()));
  EXPECT_EQ(back.project, project);
  EXPECT_EQ(back.mark, mark);
  // Trailing zeros of the fraction are dropped: 83250 ms is written 83.25, and a whole second gets
  // no point at all.
  EXPECT_EQ(MomentLinkText(QStringLiteral("/a/x.mmrk"), 83250),
            QStringLiteral("/a/x.mmrk#t=83.25"));
  EXPECT_EQ(MomentLinkText(QStringLiteral("/a/x.mmrk"), 83000), QStringLiteral("/a/x.mmrk#t=83"));
}

} // namespace

} // namespace od
