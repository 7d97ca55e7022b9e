// Build step: lays out the installed data folder "Dados" in the program folder when it does not
// exist yet, or brings an existing one up to the data model keeping its rows, and writes
// "PCaravela.est" beside the programs from a freshly laid-out data folder, with the writer of the
// table-structure tool.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "core/EstruturaTabela.h"
#include "core/Programa.h"
#include "core/db/DadosInstalados.h"
#include "core/db/Database.h"
#include "core/db/ModeloDados.h"
#include "core/db/Table.h"

namespace {
void escreve(FILE* saida, const QString& texto) { std::fprintf(saida, "%s\n", qPrintable(texto)); }

// The record holds at most 36 fields and 13 indexes; the repair completes the rest from the model.
void avisaTabelasDescritasEmParte() {
  for (const DefinicaoTabela& def : ModeloDados())
    if (def.campos.size() > MaximoCamposEstrutura || def.indices.size() > MaximoIndicesEstrutura)
      escreve(stdout, QStringLiteral("PCaravela.est: %1.DB descrita por %2 de %3 campos e %4 de %5 índices")
                          .arg(def.nome)
                          .arg(qMin(int(def.campos.size()), MaximoCamposEstrutura))
                          .arg(def.campos.size())
                          .arg(qMin(int(def.indices.size()), MaximoIndicesEstrutura))
                          .arg(def.indices.size()));
}

void gravaEstrutura(const QString& pastaDados, const QString& arquivo) {
  Database banco(pastaDados);
  banco.open();
  Table tabela(banco);
  const QString erro = GravaEstruturaTabelas(tabela, banco.tableNames(), arquivo);
  banco.close();
  if (!erro.isEmpty()) throw ErroArquivoEstrutura(erro);
}

// A data folder of an earlier build keeps its rows; tables the model changed are re-created.
int atualizaDados(const QString& dados) {
  try {
    for (const QString& tabela : AtualizaDadosInstalados(dados, SenhaSessao()))
      escreve(stdout, QStringLiteral("Dados: %1.DB criada ou recriada pelo modelo").arg(tabela));
  } catch (const std::exception& e) {
    escreve(stderr, QStringLiteral("CriaDadosInstalados: ") + dados + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    return 1;
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    escreve(stderr, QStringLiteral("uso: CriaDadosInstalados <pasta dos programas>"));
    return 2;
  }
  const QString programas = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
  DefinePastaPrograma(programas);  // the desk's settings, its session password among them
  const QString dados = programas + QStringLiteral("Dados");
  const QString nova = programas + QStringLiteral(".Dados.novo");
  const QString estrutura = programas + QStringLiteral("PCaravela.est");
  QDir(nova).removeRecursively();
  try {
    CriaDadosInstalados(nova);
    gravaEstrutura(nova, estrutura);
  } catch (const std::exception& e) {
    escreve(stderr, QStringLiteral("CriaDadosInstalados: ") + QString::fromUtf8(e.what()));
    QFile::remove(estrutura);
    QDir(nova).removeRecursively();
    return 1;
  }
  avisaTabelasDescritasEmParte();
  if (QDir(dados).exists()) {
    QDir(nova).removeRecursively();
    return atualizaDados(dados);
  }
  if (!QDir().rename(nova, dados)) {
    escreve(stderr, QStringLiteral("CriaDadosInstalados: não foi possível criar ") + dados);
    return 1;
  }
  return 0;
}
