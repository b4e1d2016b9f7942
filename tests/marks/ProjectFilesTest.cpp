// Names a project file's path gives.

#include "marks/ProjectFiles.h"

#include <gtest/gtest.h>

namespace od {

namespace {

TEST(ProjectFiles, ProjectSectionFromTheFileName) {
  struct Case {
    const char* path;
    const char* section;
  } cases[] = {
      {"/aulas/Aula 1@Resumo.mmrk", "Project@Aula 1"},
      {"/aulas/Aula 1.mmrk", "Project@Aula 1"},
      {"/aulas/Aula.final.mmrk", "Project@Aula"},
      {"/aulas/Aula 1@Resumo.mmrk.jv001", "Project@Aula 1"}, // a working copy
      {"/aulas/.mmrk", "Project@None"},
      {"/a.b@c/Aula", "Project@Aula"}, // folders do not count
      {"Aula", "Project@Aula"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MarkProjectSection(c.path), c.section) << c.path;
}

TEST(ProjectFiles, NameCheckLooksAtTheFileNameOnly) {
  struct Case {
    const char* path;
    bool ok;
  } cases[] = {
      {"/aulas/Aula 1@Resumo.mmrk", true},
      {"/aulas/Aula 1.mmrk", true},
      {"/home/jo.silva/.cache/a@b/Aula 1@Resumo.mmrk", true},
      {"/aulas/a@b@c.mmrk", false},
      {"/aulas/a@b.c.mmrk", false},
      {"/aulas/aula.old.mmrk", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProjectNameOk(c.path), c.ok) << c.path;
}

TEST(ProjectFiles, MediaLiesBesideTheProject) {
  EXPECT_EQ(MediaFullNameFor("/aulas/Aula 1@Resumo.mmrk", "mp4"), "/aulas/Aula 1.mp4");
  EXPECT_EQ(MediaFullNameFor("/aulas/ Aula 1 @Resumo.mmrk", "avi"), "/aulas/Aula 1.avi");
  EXPECT_EQ(MediaFullNameFor("/aulas/Aula 1.mmrk", "mp4"), "/aulas/Aula 1.mp4");
}

// An extension is the end of one file name: with a "/" it would lead out of the project's
// folder, with a NUL the system would open a shorter name than the one given. No media name is
// made of such an extension.
TEST(ProjectFiles, TheMediaExtensionNamesAFileBesideTheProject) {
  struct Case {
    QString ext;
    bool ok;
  } cases[] = {
      {"mp4", true},
      {"", true},
      {"tar.gz", true},
      {"..", true},
      {"mp4..x", true},
      {QString("mp4") + QChar(0x1B), true},
      {"mp4/../../fora/privado.mp4", false},
      {"/etc/passwd", false},
      {"mp4/", false},
      {QString("mp4") + QChar(0) + "x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString(c.ext).replace(QChar(0), "\\0").toStdString());
    EXPECT_EQ(MediaExtOk(c.ext), c.ok);
    const QString media = MediaFullNameFor("/aulas/Aula 1@Resumo.mmrk", c.ext);
    EXPECT_EQ(media, c.ok ? "/aulas/Aula 1." + c.ext : QString());
  }
}

} // namespace

} // namespace od
