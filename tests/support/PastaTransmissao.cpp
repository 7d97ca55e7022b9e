/*
 * Prepares a desk program folder for a transmission. The constructor makes "Arquivos", opens the
 * database with the session password, binds the log and fixes the transmission clock and computer
 * name. The destructor clears the clock and name with empty values before closing the log and the
 * database. criaPedido, defineConexao and linhasDe write and read tables through that database.
 * transmiteNoFilho opens its own connection on a given folder and starts the communication.
 */
#include "tests/support/PastaTransmissao.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "core/AcessoBanco.h"
#include "core/Pacotes.h"
#include "core/Programa.h"
#include "core/db/Conversoes.h"
#include "core/db/Table.h"
#include "transmission/AmbienteTransmissao.h"
#include "transmission/UComunicacao.h"

const QDateTime PastaTransmissao::Agora = DataHora(QDate(2026, 3, 20), QTime(14, 5, 9, 123));

PastaTransmissao::PastaTransmissao() : banco_(std::make_unique<Database>(dados())) {
  QDir(pasta()).mkdir(QStringLiteral("Arquivos"));
  banco_->addPassword(SenhaSessao());
  AbreLog(*banco_);
  BancoDadosOK = true;
  AmbienteTransmissao::fixaRelogio(Agora);
  AmbienteTransmissao::fixaNomeComputador(QStringLiteral("caixa-01"));
}

PastaTransmissao::~PastaTransmissao() {
  // Empty values release the fixed clock and computer name before the log and database close.
  AmbienteTransmissao::fixaRelogio({});
  AmbienteTransmissao::fixaNomeComputador({});
  FechaLog();
  banco_.reset();
}

void PastaTransmissao::transmiteNoFilho(const QString& pasta, const QStringList& pedidos) {
  // The program folder is set before the database opens, then the log is bound before the
  // communication starts, in the same order the constructor uses.
  DefinePastaPrograma(pasta);
  Database banco(pasta + QStringLiteral("Dados/"));
  banco.addPassword(SenhaSessao());
  AbreLog(banco);
  BancoDadosOK = true;
  IniciaComunicacao(banco, pasta, pasta + QStringLiteral("Arquivos/"), nullptr, nullptr, nullptr, pedidos, false, false,
                    true);
}

void PastaTransmissao::criaPedido(qint64 numero, const QList<Valores>& itens, const Valores& pedido) {
  const Valores chave{{QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1"), Filial},
                      {QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2"), Loja},
                      {QStringLiteral("NUMERO_DO_PEDIDO"), numero}};
  const QDateTime criacao(QDate(2026, 3, 18), QTime(9, 30));
  Table pedidos(*banco_, QStringLiteral("PEDIDOS_DE_VENDA"));
  pedidos.open();
  pedidos.append();
  // The key fields are written first, so a key field named in pedido overrides them.
  for (const auto& [campo, valor] : chave + pedido) pedidos.fieldByName(campo).setValue(valor);
  // This is set after the loop, so the creation time is always 18/03/2026 09:30 even if pedido
  // names this field.
  pedidos.fieldByName(QStringLiteral("DATA_GERACAO_DO_PEDIDO")).setAsDateTime(criacao);
  pedidos.post();
  // The order is saved before its items are written, in a separate table and save.
  SalvaTabela(pedidos);
  Table linhas(*banco_, QStringLiteral("ITENS_DOS_PEDIDOS_DE_VENDA"));
  linhas.open();
  // Every item row gets the order's key before its own fields.
  for (const Valores& item : itens) {
    linhas.append();
    for (const auto& [campo, valor] : chave + item) linhas.fieldByName(campo).setValue(valor);
    linhas.post();
  }
  SalvaTabela(linhas);
}

void PastaTransmissao::defineConexao(const QString& tipo, bool passivo) {
  Table parametros(*banco_, QStringLiteral("PARAMETROS_DO_SISTEMA"));
  parametros.open();
  // An empty table gets a new row; otherwise the row the table is on after open is edited.
  parametros.isEmpty() ? parametros.append() : parametros.edit();
  parametros.fieldByName(QStringLiteral("TIPO_DE_CONEXAO")).setAsString(tipo);
  parametros.fieldByName(QStringLiteral("FTP_PASSIVO")).setAsBoolean(passivo);
  parametros.fieldByName(QStringLiteral("MODEM")).setAsString(QStringLiteral("Modem USB"));
  parametros.fieldByName(QStringLiteral("PARAMETROS_DE_CONEXAO")).setAsString(QStringLiteral("0,"));
  parametros.post();
  SalvaTabela(parametros);
}

QStringList PastaTransmissao::linhasDe(const QString& tabela, const QStringList& campos) {
  Table t(*banco_, tabela);
  t.open();
  QStringList linhas;
  for (t.first(); !t.eof(); t.next()) {
    QStringList partes;
    // Example: fields {"A","B"} on a row with A=1 and B=x give "A=1;B=x".
    for (const QString& campo : campos) partes << campo + u'=' + t.fieldByName(campo).asString();
    linhas << partes.join(u';');
  }
  return linhas;
}

QByteArray PastaTransmissao::conteudoZip(const QString& zip) {
  QProcess unzip;
  // -p writes the package's content to standard output, opened with the package password.
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), QStringLiteral("-P"), SenhaArquivo({}), zip});
  EXPECT_TRUE(unzip.waitForFinished(-1) && unzip.exitCode() == 0) << zip.toStdString();
  return unzip.readAllStandardOutput();
}

QByteArray PastaTransmissao::leArquivo(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
