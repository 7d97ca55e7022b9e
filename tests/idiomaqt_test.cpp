// Qt's own dialogs and widgets in Portuguese, as every program loads them at its start: the print
// dialog's buttons and a date picker's calendar with Brazilian month and day names.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>

#include "core/gui/IdiomaQt.h"
#include "tests/support/QtPrint.h"

namespace {
// Collects the captions of the buttons that count as visible within the window, skipping empty
// captions and removing every '&', so a shortcut marker such as "&Imprimir" compares as
// "Imprimir". findChildren searches nested widgets too.
QStringList textosDosBotoes(const QWidget& janela) {
  QStringList textos;
  for (const QAbstractButton* b : janela.findChildren<QAbstractButton*>())
    if (b->isVisibleTo(&janela) && !b->text().isEmpty()) textos << QString(b->text()).remove(u'&');
  return textos;
}

class IdiomaQt : public ::testing::Test {
 protected:
  // Runs once, before any test of the suite, so every test sees Qt's texts already loaded. A
  // failed load is reported here.
  static void SetUpTestSuite() { ASSERT_TRUE(CarregaIdiomaQt()); }
};

TEST_F(IdiomaQt, DialogoDeImpressaoEmPortugues) {
  QPrinter impressora;
  // Output goes to a PDF file in the system temp folder, so the dialog is built for file output
  // rather than for a named printer.
  impressora.setOutputFormat(QPrinter::PdfFormat);
  impressora.setOutputFileName(QDir::temp().filePath(QStringLiteral("idiomaqt.pdf")));
  QPrintDialog dialogo(&impressora);
  // Shown so its buttons count as visible. reject() closes it at the end without printing.
  dialogo.show();
  const QStringList textos = textosDosBotoes(dialogo);
  EXPECT_TRUE(textos.contains(QStringLiteral("Imprimir"))) << textos.join(u'|').toStdString();
  EXPECT_TRUE(textos.contains(QStringLiteral("Cancelar"))) << textos.join(u'|').toStdString();
  // The English captions must be absent as well, because a dialog mixing both languages would pass
  // the two checks above.
  for (const char* ingles : {"Print", "Cancel", "Properties", "Options >>"})
    EXPECT_FALSE(textos.contains(QLatin1String(ingles))) << ingles;
  dialogo.reject();
}

TEST_F(IdiomaQt, CalendarioDoSeletorDeDataEmPortugues) {
  // 28 December 2026 fixes the month the calendar opens on, so the navigation bar must read
  // "dezembro". The same date checks the display format at the end.
  QDateEdit data(QDate(2026, 12, 28));
  data.setCalendarPopup(true);
  data.setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  data.show();
  QCalendarWidget* calendario = data.calendarWidget();
  ASSERT_NE(calendario, nullptr);
  calendario->show();
  // The month as the navigation bar shows it, and the day names of the grid's head row.
  QStringList mes;
  for (const QToolButton* b : calendario->findChildren<QToolButton*>()) mes << b->text();
  EXPECT_TRUE(mes.contains(QStringLiteral("dezembro"), Qt::CaseInsensitive)) << mes.join(u'|').toStdString();
  auto* grade = calendario->findChild<QTableView*>();
  ASSERT_NE(grade, nullptr);
  QStringList dias;
  // Row 0 of the grid's model is the head row of day names, read column by column.
  for (int c = 0; c < grade->model()->columnCount(); ++c) dias << grade->model()->index(0, c).data().toString();
  // The Monday abbreviation may come with or without its dot.
  EXPECT_TRUE(dias.contains(QStringLiteral("seg."), Qt::CaseInsensitive) ||
              dias.contains(QStringLiteral("seg"), Qt::CaseInsensitive))
      << dias.join(u'|').toStdString();
  EXPECT_FALSE(dias.contains(QStringLiteral("Mon"))) << dias.join(u'|').toStdString();
  EXPECT_EQ(data.text(), QStringLiteral("28/12/2026"));
}

// Every program loads them at its start, right after its application exists.
TEST(IdiomaQtProgramas, TodoProgramaCarregaAoIniciar) {
  const QDir programas(QStringLiteral(SOURCE_DIR "/programs"));
  const QStringList fontes = programas.entryList({QStringLiteral("*.cpp")}, QDir::Files);
  // The count of program sources is fixed, so a program added or removed must change this number
  // and cannot go unchecked.
  ASSERT_EQ(fontes.size(), 4);
  // Matches a declaration taking (argc, argv) followed, with only whitespace between them, by the
  // call. For example "QApplication a(argc, argv);\n  CarregaIdiomaQt();" matches, but any
  // statement between the two does not.
  const QRegularExpression chamada(QStringLiteral("\\w+\\s+\\w+\\(argc, argv\\);\\s*CarregaIdiomaQt\\(\\);"));
  for (const QString& fonte : fontes) {
    QFile arquivo(programas.filePath(fonte));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(chamada.match(QString::fromUtf8(arquivo.readAll())).hasMatch()) << fonte.toStdString();
  }
}
}  // namespace
