#include "../support/Waits.h"
#include "windows/MediaButton.h"
#include "windows/TStringGrid.h"
#include "windows/TTextView.h"
#include "windows/TfrmAcompanhamento.h"
#include "windows/ThemeColors.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace od {

namespace {

// The colours two dark themes give Qt: Breeze Dark (Plasma) and Adwaita dark (GNOME, through
// Qt's GTK platform theme).
QPalette DarkPalette(const char* aWindow, const char* aText, const char* aBase,
                     const char* aButton) {
  QPalette p = QApplication::style()->standardPalette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Window, QColor(aWindow));
    p.setColor(group, QPalette::WindowText, QColor(aText));
    p.setColor(group, QPalette::Base, QColor(aBase));
    p.setColor(group, QPalette::AlternateBase, QColor(aWindow));
    p.setColor(group, QPalette::Text, QColor(aText));
    p.setColor(group, QPalette::Button, QColor(aButton));
    p.setColor(group, QPalette::ButtonText, QColor(aText));
    p.setColor(group, QPalette::Mid, QColor(aWindow).lighter(130));
    p.setColor(group, QPalette::Link, QColor("#3daee9"));
  }
  p.setColor(QPalette::Disabled, QPalette::Text, QColor("#6e7175"));
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor("#6e7175"));
  return p;
}

struct TTheme {
  const char* name;
  QPalette palette;
  bool dark;
};

QList<TTheme> Themes() {
  return {{"light (Fusion)", QApplication::style()->standardPalette(), false},
          {"Breeze Dark", DarkPalette("#31363b", "#eff0f1", "#232629", "#31363b"), true},
          {"Adwaita dark", DarkPalette("#353535", "#eeeeec", "#2d2d2d", "#353535"), true}};
}

// Each case runs under the application palette it sets, and the one before comes back after.
class Theme : public ::testing::Test {
protected:
  void TearDown() override { QApplication::setPalette(FBefore); }
  QPalette FBefore = QApplication::palette();
};

// The colour of aImage at aPoint, and the greatest contrast any pixel of aImage has with it: the
// text or the glyph drawn on that background.
double InkContrast(const QImage& aImage, QPoint aBackground, QRect aArea = QRect()) {
  const QColor background = aImage.pixelColor(aBackground);
  const QRect area = aArea.isNull() ? aImage.rect() : aArea & aImage.rect();
  double best = 1;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      best = std::max(best, ContrastRatio(aImage.pixelColor(x, y), background));
  return best;
}

QImage Grab(QWidget* aWidget) {
  return aWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool isDark(const QColor& aColor) {
  return ContrastRatio(aColor, Qt::black) < ContrastRatio(aColor, Qt::white);
}

} // namespace

TEST(ThemeColors, ContrastRatiosAreWcagsAndLegibleFallsBackInOrder) {
  EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(QColor("#777777"), QColor("#777777")), 1.0, 1e-9);
  // WCAG's own examples: #767676 on white just passes 4.5:1, navy on Breeze Dark fails it.
  EXPECT_NEAR(ContrastRatio(QColor("#767676"), Qt::white), 4.54, 0.01);
  EXPECT_LT(ContrastRatio(QColor("#000080"), QColor("#31363b")), 2.0);
  const QColor navy("#000080");
  EXPECT_EQ(Legible(navy, QColor("#efefef"), Qt::white), navy);
  EXPECT_EQ(Legible(navy, QColor("#31363b"), QColor("#eff0f1")), QColor("#eff0f1"));
  // Neither reads: whichever of black and white reads better.
  EXPECT_EQ(Legible(navy, QColor("#31363b"), QColor("#303030")), QColor(Qt::white));
  EXPECT_EQ(Legible(QColor("#eeeeee"), QColor("#d0d0d0"), QColor("#dddddd")), QColor(Qt::black));
}

// The panel's names and texts, and a list's header, read on a light theme and on dark ones; the
// light theme keeps the design's navy, grey box and light header, a dark one gets boxes of its
// own darkness.
TEST_F(Theme, ThePanelsNamesTextsAndHeadersReadOnLightAndDarkThemes) {
  for (const TTheme& theme : Themes()) {
    SCOPED_TRACE(theme.name);
    QApplication::setPalette(theme.palette);
    TfrmAcompanhamento panel;
    panel.SetPlayList({"Abertura"});
    panel.ShowMark("Abertura", QStringLiteral("Texto da marca"));
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    auto* name = panel.findChild<QLabel*>("lblAcompanhaMarkName");
    auto* text = panel.findChild<TTextView*>("mmoAcompanhaMarkText");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(text, nullptr);

    const QImage nameImage = Grab(name);
    EXPECT_GE(InkContrast(nameImage, QPoint(0, 0)), kTextContrast);
    const QImage textImage = Grab(text->viewport());
    const QColor box = textImage.pixelColor(1, 1);
    EXPECT_GE(InkContrast(textImage, QPoint(1, 1)), kTextContrast);
    EXPECT_EQ(isDark(box), theme.dark) << box.name().toStdString();
    if (!theme.dark) {
      EXPECT_EQ(name->palette().color(QPalette::WindowText), QColor("#000080"));
      EXPECT_EQ(box, QColor("#d4d0c8"));
    }

    QHeaderView* header = panel.MarkGrid().Table()->horizontalHeader();
    panel.findChild<TStringGrid*>("jvstrngrdAcompanhaMark")->SetCells(0, 0, "Marcas do grupo");
    const QImage headerImage = Grab(header);
    const QRect section(0, 0, header->sectionSize(0) - 2, header->height() - 2);
    // The lighter end of the gradient is at the top, under light text the harder one.
    const QPoint top(1, 1);
    const QPoint bottom(1, header->height() - 3);
    EXPECT_GE(InkContrast(headerImage, theme.dark ? top : bottom, section), kTextContrast);
    EXPECT_EQ(isDark(headerImage.pixelColor(1, header->height() / 2)), theme.dark);
  }
}

// The colours follow the theme as it switches while the panel is open.
TEST_F(Theme, ThePanelFollowsAThemeSwitchedWhileItIsOpen) {
  const QList<TTheme> themes = Themes();
  QApplication::setPalette(themes[0].palette);
  TfrmAcompanhamento panel;
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  auto* name = panel.findChild<QLabel*>("lblAcompanhaPNName");
  auto* text = panel.findChild<TTextView*>("mmoAcompanhaPNText");
  EXPECT_EQ(name->palette().color(QPalette::WindowText), QColor("#000080"));
  // Qt posts the change to each widget.
  QApplication::setPalette(themes[1].palette);
  ASSERT_TRUE(RunQueued());
  EXPECT_EQ(name->palette().color(QPalette::WindowText), QColor("#eff0f1"));
  EXPECT_EQ(text->palette().color(QPalette::Base), QColor("#232629"));
  EXPECT_TRUE(panel.MarkGrid().Table()->horizontalHeader()->styleSheet().contains("#31363b"));
  QApplication::setPalette(themes[0].palette);
  ASSERT_TRUE(RunQueued());
  EXPECT_EQ(name->palette().color(QPalette::WindowText), QColor("#000080"));
  EXPECT_EQ(text->palette().color(QPalette::Base), QColor("#d4d0c8"));
}

// Without an icon theme (as here) the transport icons are Qt's own: their glyphs stand out
// from the bar on light and dark themes alike, and again after a switch.
TEST_F(Theme, TransportIconsStandOutOnLightAndDarkThemes) {
  const QList<QStyle::StandardPixmap> icons{
      QStyle::SP_MediaPlay,         QStyle::SP_MediaPause,       QStyle::SP_MediaSeekForward,
      QStyle::SP_MediaSeekBackward, QStyle::SP_MediaSkipForward, QStyle::SP_MediaSkipBackward,
      QStyle::SP_MediaVolume,       QStyle::SP_MediaVolumeMuted, QStyle::SP_BrowserReload};
  auto glyphs = [](const QList<QToolButton*>& aButtons) {
    QStringList faint;
    for (int i = 0; i < aButtons.size(); ++i) {
      const double contrast = InkContrast(Grab(aButtons[i]), QPoint(0, 0));
      if (contrast < kIconContrast) faint << QString("%1 %2:1").arg(i).arg(contrast, 0, 'f', 1);
    }
    return faint;
  };
  for (const TTheme& theme : Themes()) {
    SCOPED_TRACE(theme.name);
    QApplication::setPalette(theme.palette);
    QWidget bar;
    auto* layout = new QHBoxLayout(&bar);
    QList<QToolButton*> buttons;
    for (QStyle::StandardPixmap icon : icons) {
      buttons << NewMediaButton(&bar, "button", icon, 24, 28);
      layout->addWidget(buttons.last());
    }
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    EXPECT_EQ(glyphs(buttons), QStringList());
    // Switched to the other kind of theme, the icons are drawn again.
    const QPalette other = theme.dark ? Themes()[0].palette : Themes()[1].palette;
    QApplication::setPalette(other);
    ASSERT_TRUE(RunQueued());
    ASSERT_EQ(buttons[0]->palette().color(QPalette::Button), other.color(QPalette::Button));
    EXPECT_EQ(glyphs(buttons), QStringList()) << "after a switch";
  }
}

} // namespace od
