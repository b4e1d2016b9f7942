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

} // namespace

} // namespace od
