#include "update/UpdateControl.h"

#include "update/UpdateApplier.h"
#include "update/UpdateSettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace od {

namespace {
const QByteArray Sha(const QByteArray& aBytes) {
  return QCryptographicHash::hash(aBytes, QCryptographicHash::Sha256).toHex();
}
} // namespace

TEST(UpdateVersions, CompareFieldByFieldAsNumbers) {
  struct Case {
    const char* left;
    const char* right;
    int sign;
  };
  const Case cases[] = {
      {"1.0.0", "1.0.0", 0},   {"1.0", "1.0.0", 0},    {"1.10.0", "1.9.0", 1},
      {"2", "1.99.99", 1},     {"0.9.9", "1.0.0", -1}, {"1.0.0.1", "1.0.0", 1},
      {"0.1.0", "0.1.0.0", 0}, {"10.0", "9.999", 1},   {"1.02", "1.2", 0},
      {"abc", "0.0.0", 0},     {"1.x", "0", 0},        {"", "0.0.1", -1},
  };
  for (const Case& c : cases) {
    const int result = CompareVersions(c.left, c.right);
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.left << " vs " << c.right;
  }
}

// An update names what it was made for; only this product, this channel (the control file's
// name without its extension) and this architecture take it.
TEST(UpdateControlFile, IsMeantOnlyForItsProductChannelAndArchitecture) {
  TUpdateSettings settings;
  settings.ControlFile = "ovrimoreader32.INF";
  settings.Architecture = "amd64";
  struct Case {
    const char* header;
    bool meant;
    const char* error;
  };
  const Case cases[] = {
      {"Product=ovrimo-dezire\nChannel=ovrimoreader32\nArchitecture=amd64\n", true, ""},
      {"Product=ovrimo-dezire\nChannel=ovrimoreader64\nArchitecture=amd64\n", false,
       "Channel \"ovrimoreader64\", not \"ovrimoreader32\""},
      {"Product=outro\nChannel=ovrimoreader32\nArchitecture=amd64\n", false,
       "Product \"outro\", not \"ovrimo-dezire\""},
      {"Product=ovrimo-dezire\nChannel=ovrimoreader32\nArchitecture=i386\n", false,
       "Architecture \"i386\", not \"amd64\""},
      {"Product=ovrimo-dezire\nArchitecture=amd64\n", false,
       "Channel \"\", not \"ovrimoreader32\""},
      {"", false, "Product \"\", not \"ovrimo-dezire\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    TUpdateControl control;
    ASSERT_TRUE(
        ParseUpdateControl(QByteArray("[Update]\nVersion=2.0\n") + c.header, control, nullptr));
    QString error;
    EXPECT_EQ(IsMeantFor(control, settings, &error), c.meant);
    EXPECT_EQ(error, QString::fromUtf8(c.error));
  }
}

TEST(UpdateControlFile, ReadsVersionTextsAndFiles) {
  const QByteArray text = "; made by make-update.sh\r\n"
                          "[Update]\r\n"
                          "Version=1.2.3\r\n"
                          "WhatsNew=Linha 1\\nC:\\\\pasta\\nação\r\n"
                          "License=Texto = com igual\r\n"
                          "\r\n"
                          "[File1]\r\n"
                          "Path=bin/ovrimo-dezire\r\n"
                          "Size=3\r\n"
                          "SHA256=" +
                          Sha("abc") +
                          "\r\n"
                          "Mode=4755\r\n"
                          "[File2]\n"
                          "Path=share/ovrimo-dezire/Langs/en-us.qm\n"
                          "Size=0\n"
                          "SHA256=" +
                          Sha("") + "\n";
  TUpdateControl control;
  QString error;
  ASSERT_TRUE(ParseUpdateControl(text, control, &error)) << error.toStdString();
  EXPECT_EQ(control.Version, "1.2.3");
  EXPECT_EQ(control.WhatsNew, QString::fromUtf8("Linha 1\nC:\\pasta\nação"));
  EXPECT_EQ(control.License, "Texto = com igual");
  ASSERT_EQ(control.Files.size(), 2);
  EXPECT_EQ(control.Files[0].Path, "bin/ovrimo-dezire");
  EXPECT_EQ(control.Files[0].Size, 3);
  EXPECT_EQ(control.Files[0].Sha256.toHex(), Sha("abc"));
  // Never a set-user-ID program from an update.
  EXPECT_EQ(control.Files[0].Mode, 0755);
  EXPECT_EQ(control.Files[1].Path, "share/ovrimo-dezire/Langs/en-us.qm");
  EXPECT_EQ(control.Files[1].Mode, 0644);
}

TEST(UpdateControlFile, RefusesWhatItCannotTrust) {
  const QByteArray sha = Sha("x");
  const QByteArray head = "[Update]\nVersion=2.0\n";
  const auto file = [&](const QByteArray& aPath,
                        const QByteArray& aRest = "Size=1\nSHA256=" + Sha("x")) {
    return "[File1]\nPath=" + aPath + "\n" + aRest + "\n";
  };
  struct Case {
    const char* why;
    QByteArray text;
  };
  const Case cases[] = {
      {"no version", "[Update]\nWhatsNew=x\n"},
      {"version not numbers", "[Update]\nVersion=2.0-beta\n"},
      {"key outside a section", "Version=2.0\n"},
      {"line without a key", head + "nonsense\n"},
      {"unknown escape", "[Update]\nVersion=2.0\nWhatsNew=a\\tb\n"},
      {"escape at the end", "[Update]\nVersion=2.0\nWhatsNew=a\\\n"},
      {"repeated key", "[Update]\nVersion=2.0\nVersion=3.0\n"},
      {"repeated section", head + file("a") + file("b")},
      {"parent folder", head + file("../bin/x")},
      {"parent folder inside", head + file("bin/../../x")},
      {"absolute path", head + file("/usr/bin/x")},
      {"empty part", head + file("bin//x")},
      {"dot part", head + file("./bin/x")},
      {"backslash", head + file("bin\\x")},
      {"control character", head + file("bin/x\tz")},
      {"empty path", head + file("")},
      {"file and folder", head + file("bin") + "[File2]\nPath=bin/x\nSize=1\nSHA256=" + sha + "\n"},
      {"same path twice",
       head + file("bin/x") + "[File2]\nPath=bin/x\nSize=1\nSHA256=" + sha + "\n"},
      {"negative size", head + file("bin/x", "Size=-1\nSHA256=" + sha)},
      {"size not a number", head + file("bin/x", "Size=12kB\nSHA256=" + sha)},
      {"short SHA-256", head + file("bin/x", "Size=1\nSHA256=" + sha.left(62))},
      {"no SHA-256", head + file("bin/x", "Size=1")},
      {"mode not octal", head + file("bin/x", "Size=1\nSHA256=" + sha + "\nMode=rwx")},
  };
  for (const Case& c : cases) {
    TUpdateControl control;
    control.Version = "untouched";
    QString error;
    EXPECT_FALSE(ParseUpdateControl(c.text, control, &error)) << c.why;
    EXPECT_FALSE(error.isEmpty()) << c.why;
    EXPECT_EQ(control.Version, "untouched") << c.why;
  }
}

TEST(UpdateApplying, StagingLiesInThePrefixAndLeavesNothingBehind) {
  QTemporaryDir prefix;
  ASSERT_TRUE(prefix.isValid());
  QString path;
  {
    TUpdateStaging staging;
    ASSERT_TRUE(staging.Create(prefix.path()));
    path = staging.Path();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(prefix.path()).absoluteFilePath());
    QFile file(staging.NewFile(0));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  EXPECT_FALSE(QFileInfo::exists(path));
  TUpdateStaging none;
  EXPECT_FALSE(none.Create(prefix.path() + "/missing"));
}

// dpkg owns its own program on every Debian system; a file in a temporary folder is nobody's,
// unless it is a link to a package's file. One owned among others is found wherever it is.
TEST(UpdateApplying, AskTheSystemsPackageManagerWhoOwnsAFile) {
  QTemporaryDir dir;
  const QString loose = dir.filePath("ovrimo-dezire");
  QFile file(loose);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const QString other = dir.filePath("outro");
  ASSERT_TRUE(QFile::copy(loose, other));
  const QString link = dir.filePath("link");
  ASSERT_TRUE(QFile::link("/usr/bin/dpkg", link));
  EXPECT_EQ(PackagedFile({"/usr/bin/dpkg"}, "dpkg-query"), "/usr/bin/dpkg");
  EXPECT_EQ(PackagedFile({loose}, "dpkg-query"), QString());
  EXPECT_EQ(PackagedFile({loose, other}, "dpkg-query"), QString());
  EXPECT_EQ(PackagedFile({loose, "/usr/bin/dpkg", other}, "dpkg-query"), "/usr/bin/dpkg");
  EXPECT_EQ(PackagedFile({loose, other, link}, "dpkg-query"), link);
  // More than one call asks: the owned one comes last.
  QStringList many;
  for (int i = 0; i < 1500; ++i)
    many << dir.filePath(QString::number(i));
  EXPECT_EQ(PackagedFile(many, "dpkg-query"), QString());
  EXPECT_EQ(PackagedFile(many + QStringList{"/usr/bin/dpkg"}, "dpkg-query"), "/usr/bin/dpkg");
  EXPECT_EQ(PackagedFile({"/usr/bin/dpkg"}, dir.filePath("no-such-query")), QString());
  EXPECT_EQ(PackagedFile({"/usr/bin/dpkg"}, QString()), QString());
}

} // namespace od
