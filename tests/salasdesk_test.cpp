// The desk's rooms include only rooms on a floor below their own, so that the folders tell what
// may touch what: the main window on top, the shared pieces at the bottom.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

namespace {
// Floor of each room folder. A room may include only rooms on a lower floor, so the five rooms on
// floor 2 cannot include one another.
const QMap<QString, int> Andares{{QStringLiteral("comum"), 0},      {QStringLiteral("relatorio"), 1},
                                 {QStringLiteral("pedidos"), 2},    {QStringLiteral("produtos"), 2},
                                 {QStringLiteral("notas"), 2},      {QStringLiteral("devolucoes"), 2},
                                 {QStringLiteral("configuracao"), 2}, {QStringLiteral("envio"), 3},
                                 {QStringLiteral("principal"), 4}};

// SOURCE_DIR is a string literal from the build, joined to the path by literal concatenation.
QString pastaDesk() { return QStringLiteral(SOURCE_DIR "/desk/"); }
}  // namespace

TEST(SalasDoDesk, CadaUnidadeTemSuaSala) {
  // Every source file must live inside a room, not loose in desk itself.
  const QStringList soltas = QDir(pastaDesk()).entryList({QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files);
  EXPECT_TRUE(soltas.isEmpty()) << soltas.join(u' ').toStdString();
  for (const QString& sala : QDir(pastaDesk()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    EXPECT_TRUE(sala == QLatin1String("resources") || Andares.contains(sala)) << sala.toStdString();
}

TEST(SalasDoDesk, NenhumaSalaIncluiUmaDoMesmoAndarOuDeCima) {
  // MultilineOption makes ^ match at each line start. Only quoted desk/ includes are seen, and the
  // capture is the room folder.
  const QRegularExpression inclusao(QStringLiteral("^#include \"desk/(\\w+)/"), QRegularExpression::MultilineOption);
  QStringList erradas;
  int lidas = 0;
  for (const QString& sala : Andares.keys()) {
    QDirIterator it(pastaDesk() + sala, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile arquivo(it.next());
      ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << arquivo.fileName().toStdString();
      ++lidas;
      auto achados = inclusao.globalMatch(QString::fromUtf8(arquivo.readAll()));
      while (achados.hasNext()) {
        const QString incluida = achados.next().captured(1);
        // Includes within the same room pass. An unknown room, or one on the same or a higher
        // floor, is listed; for example, pedidos including notas fails, while relatorio including
        // comum passes.
        if (incluida != sala && (!Andares.contains(incluida) || Andares[incluida] >= Andares[sala]))
          erradas << QDir(pastaDesk()).relativeFilePath(arquivo.fileName()) + QStringLiteral(" -> ") + incluida;
      }
    }
  }
  // Guards against a wrong SOURCE_DIR that reads no files and so passes with no checks.
  EXPECT_GT(lidas, 100);
  EXPECT_TRUE(erradas.isEmpty()) << erradas.join(u'\n').toStdString();
}
