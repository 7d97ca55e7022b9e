// The updater: update runs in a program folder of the desk with real packages and table files, in
// this process and as the program PRenova started beside a stand-in for the desk.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <memory>
#include <random>
#include <sqlite3.h>

#include "core/AcessoBanco.h"
#include "core/EstruturaTabela.h"
#include "core/Pacotes.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/ValidacaoBanco.h"
#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
#include "core/db/ModeloDados.h"
#include "core/db/Table.h"
#include "core/db/TravaTabela.h"
#include "core/platform/ProgramasIrmaos.h"
#include "desk/comum/ArquivosDoPrograma.h"
#include "desk/principal/TfrmPrincipal.h"
#include "installer/ExecucaoInstalador.h"
#include "structure_tool/ExecucaoMoldura.h"
#include "tests/support/MataNaChamada.h"
#include "tests/support/ProgramaDesk.h"
#include "tests/support/QuedaDeEnergia.h"
#include "updater/DiarioTroca.h"
#include "updater/EsperaChamador.h"
#include "updater/UUpgrade.h"

namespace {
const QString Pacote = "40_CAX00000000000000-0000004071.ZIP";
const QString Mensagens = "MENSAGENS_RECEBIMENTO";
const QString Sucesso = "O sistema foi atualizado e será reiniciado";
const QString Falha =
    "A atualização não foi concluída e nada foi alterado. Os detalhes estão no log de ocorrências.\rO sistema será reiniciado";
const QString FalhaPorDiscoCheio =
    "A atualização não foi concluída e nada foi alterado. Disco cheio: o pacote fica para uma nova tentativa. Os detalhes "
    "estão no log de ocorrências.\rO sistema será reiniciado";
const QString AguardeAtualizacao =
    "Atualização de versão: Uma atualização de versão do sistema está sendo aplicada.\rAguarde o seu término: o sistema "
    "será reiniciado em seguida";
const QString Interrompida =
    "A atualização foi interrompida e será concluída na próxima vez que o sistema for iniciado. Os detalhes estão no "
    "log de ocorrências.\rO sistema será reiniciado";
const QString OutraAtualizacao =
    "Outra atualização de versão está em andamento. Esta foi encerrada sem alterar nada; o sistema será reiniciado "
    "ao fim daquela";

QByteArray le(const QString& arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void grava(const QString& arquivo, const QByteArray& bytes) {
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << arquivo.toStdString();
  f.write(bytes);
}

QString sha256(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Every file under the folder with its content's hash: what a refused update must leave as it was.
QMap<QString, QString> retrato(const QString& pasta) {
  QMap<QString, QString> arquivos;
  QDirIterator it(pasta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString caminho = it.next();
    if (!caminho.contains("LOGS_DE_OCORRENCIA") && !caminho.contains("/.travas/")) arquivos[caminho] = sha256(le(caminho));
  }
  return arquivos;
}

DefinicaoTabela mensagensComCampoNovo() {
  DefinicaoTabela def = *TabelaDoModelo(Mensagens);
  def.campos << DefinicaoCampo{"LIDA", TipoCampo::Logico, 0, false};
  return def;
}

class Atualizacao : public ::testing::Test, public ProgramaDesk {
 protected:
  void SetUp() override {
    QDir(pasta()).mkdir("Arquivos");
    RespostasMensagem::limpa();
  }

  QString trabalho() const { return pasta() + "Arquivos/"; }
  // The folders as the distributor's Windows package names them.
  QString programasWindows() const { return "C:\\Programas\\" + QDir(pasta()).dirName() + "\\"; }
  QString dadosWindows() const { return programasWindows() + "Dados\\"; }

  QString noPacote(const QString& nome) const { return conteudo.path() + "/" + nome; }

  // A table file of the engine among the package's files, with rows of (field, value).
  void tabelaNoPacote(const DefinicaoTabela& def, const QList<QList<QPair<QString, QVariant>>>& linhas = {}) {
    Database banco(conteudo.path());
    banco.createTable(def);
    insere(banco, def.nome, linhas);
  }

  static void insere(Database& banco, const QString& tabela, const QList<QList<QPair<QString, QVariant>>>& linhas) {
    Table t(banco, tabela);
    t.open();
    for (const auto& linha : linhas) {
      t.append();
      for (const auto& [campo, valor] : linha) t.fieldByName(campo).setValue(valor);
      t.post();
    }
    t.flush();
  }

  // "Mensagem 1", "Mensagem 2"..., one a day from 1 May; `antes` messages were there already.
  void mensagensNaLoja(int quantas, int antes = 0) {
    Database banco(dados());
    banco.addPassword(SenhaSessao());
    QList<QList<QPair<QString, QVariant>>> linhas;
    for (int i = antes; i < antes + quantas; ++i)
      linhas << QList<QPair<QString, QVariant>>{{"CODIGO_DA_ENT_COMERCIAL_2", Loja},
                                                 {"DATA_DE_RECEBIMENTO", QDateTime(QDate(2026, 5, 1 + i), QTime(9, 0))},
                                                 {"TEXTO", QString("Mensagem %1").arg(i + 1)}};
    insere(banco, Mensagens, linhas);
  }

  // The package in the work folder: "instrucoes.ini" with these lines and every file made so far.
  QString pacote(const QStringList& instrucoes, const QString& nome = Pacote) {
    grava(noPacote("instrucoes.ini"), (instrucoes.join("\r\n") + "\r\n").toLatin1());
    QStringList argumentos{"-q", "-j", "-P", SenhaArquivo({}), trabalho() + nome};
    for (const QString& arquivo : QDir(conteudo.path()).entryList(QDir::Files)) argumentos << noPacote(arquivo);
    QProcess zip;
    zip.start("zip", argumentos);
    EXPECT_TRUE(zip.waitForFinished() && zip.exitCode() == 0) << zip.readAllStandardError().toStdString();
    return trabalho() + nome;
  }

  bool executa(const QString& pacote) {
    AtualizacaoVersao atualizacao({dados(), pasta() + "PCaravela.ini", pacote, "0", ""});
    atualizacao.executa();
    return atualizacao.atualizou();
  }

  QString mensagemFinal() const {
    const auto perguntas = RespostasMensagem::perguntas();
    return perguntas.isEmpty() ? QString("<nenhuma>") : perguntas.last().titulo + ": " + perguntas.last().texto;
  }

  QStringList rejeitados() const { return QDir(pasta() + "Rejeitados").entryList(QDir::Files, QDir::Name); }

  // The installed data folder again and no package contents yet: the next case of a table starts
  // afresh.
  void recomeca() {
    FechaLog();
    QDir(dados()).removeRecursively();
    copiaDados(dados());
    for (const QString& arquivo : QDir(conteudo.path()).entryList(QDir::Files)) QFile::remove(noPacote(arquivo));
    QDir(pasta() + "Rejeitados").removeRecursively();
    RespostasMensagem::limpa();
  }

  // PRenova from the program folder, killed at the named file call as the preloaded library does.
  ::testing::AssertionResult caiNaChamada(const QString& zip, const QString& regra) {
    QProcess renova;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("QT_QPA_PLATFORM", "offscreen");
    renova.setProcessEnvironment(ambiente);
    renova.setProgram(pasta() + "PRenova");
    renova.setArguments({dados(), pasta() + "PCaravela.ini", zip, "0", ""});
    return MorreNaChamada(renova, MATA_NA_CHAMADA, regra, 120000);
  }

  // PRenova from the program folder on the package, with these variables added to its environment.
  std::unique_ptr<QProcess> iniciaRenova(const QString& zip, const QList<QPair<QString, QString>>& variaveis = {}) {
    auto renova = std::make_unique<QProcess>();
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("QT_QPA_PLATFORM", "offscreen");
    for (const auto& [nome, valor] : variaveis) ambiente.insert(nome, valor);
    renova->setProcessEnvironment(ambiente);
    renova->start(pasta() + "PRenova", {dados(), pasta() + "PCaravela.ini", zip, "0", ""});
    return renova;
  }

  // PRenova paused at the rename that puts the new file of the table in place, as the preloaded
  // library does; it goes on once the signal file is removed.
  std::unique_ptr<QProcess> pausaNaTroca(const QString& zip, const QString& sinal) {
    auto renova = iniciaRenova(zip, {{"LD_PRELOAD", FALHAS_DE_ARQUIVO},
                                     {"PAUSA_NA_CHAMADA", "rename:antes:Dados/" + Mensagens + ".DB"},
                                     {"PAUSA_SINAL", sinal}});
    QElapsedTimer relogio;
    for (relogio.start(); !QFile::exists(sinal) && relogio.elapsed() < 60000;) QThread::msleep(10);
    return renova;
  }

  QStringList preparos(const QString& pasta) const {
    return QDir(pasta).entryList({".PRenova-*"}, QDir::AllEntries | QDir::Hidden | QDir::System);
  }

  // The updater of the build in the program folder, or in its place a script that writes down the
  // package and the process it was told to wait for ("PRenova.chamado", written whole).
  void poeRenova(bool real) {
    QFile::remove(pasta() + "PRenova");
    if (real) {
      ASSERT_TRUE(QFile::copy(PROGRAM_FOLDER "/PRenova", pasta() + "PRenova"));
      return;
    }
    const QString chamado = pasta() + "PRenova.chamado";
    grava(pasta() + "PRenova",
          ("#!/bin/sh\necho \"$3 $4\" > " + chamado + ".novo && mv " + chamado + ".novo " + chamado + "\n").toUtf8());
    QFile::setPermissions(pasta() + "PRenova", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }

  // What the script in place of PRenova wrote down, once it has (within 30 s), or "" when `esperado`
  // is false and nothing was handed over.
  QString chamadoDoRenova(bool esperado) const {
    QElapsedTimer relogio;
    for (relogio.start(); esperado && !QFile::exists(pasta() + "PRenova.chamado") && relogio.elapsed() < 30000;)
      QThread::msleep(10);
    return QString::fromUtf8(le(pasta() + "PRenova.chamado")).trimmed();
  }

  // PRenova from the program folder killed before its file-system step `passo` in it; false when the
  // run ended before that step.
  bool caiNoPasso(const QString& zip, int passo) {
    QProcess renova;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("QT_QPA_PLATFORM", "offscreen");
    ambiente.insert("MATA_NA_CHAMADA_VEZ", QString::number(passo));
    renova.setProcessEnvironment(ambiente);
    renova.setProgram(pasta() + "PRenova");
    renova.setArguments({dados(), pasta() + "PCaravela.ini", zip, "0", ""});
    const ::testing::AssertionResult queda = MorreNaChamada(renova, MATA_NA_CHAMADA, "qualquer:antes:" + pasta(), 120000);
    if (!queda) {
      EXPECT_EQ(renova.exitStatus(), QProcess::NormalExit) << queda.message();
    }
    return queda;
  }

  QTemporaryDir conteudo;
};

// UPDATE carries the rows, any other mode replaces outright, a table new to the folder just arrives;
// a second line "[TABELAS]" replaces no program file. Set-aside files of a repair and journals keep
// their rows; the "_ant.DB" of an earlier update gives way to this one's, so that one set-aside
// copy is kept. The old table's other companions go, and so do the extraction folders that killed
// runs left.
TEST_F(Atualizacao, TabelasPorModoComLinhasLevadasEArquivosAfastadosMantidos) {
  mensagensNaLoja(3);
  for (const QString& deixada : {dados() + ".PRenova-k1lLed/", pasta() + ".PRenova-Ab12cD/"}) {
    QDir().mkpath(deixada + "sub");
    grava(deixada + "sub/" + Mensagens + ".DB", "cópia parcial");
  }
  grava(dados() + Mensagens + ".DB.erro.db", "reparo");
  grava(dados() + Mensagens + ".DB.erro.1.db", "reparo anterior");
  grava(dados() + Mensagens + ".PX", "indice do outro motor");
  grava(dados() + Mensagens + "_ant.DB", "atualização anterior");
  grava(pasta() + "Novidades.txt", "versão instalada");
  tabelaNoPacote(mensagensComCampoNovo());
  DefinicaoTabela itens = *TabelaDoModelo("ITENS_NOVOS");
  tabelaNoPacote(itens);
  tabelaNoPacote(DefinicaoTabela{"NOVA_TABELA", {{"CODIGO", TipoCampo::Inteiro, 0, true}}, {}});
  grava(noPacote("Novidades.txt"), "versão nova");
  {
    Database banco(dados());
    banco.addPassword(SenhaSessao());
    insere(banco, "ITENS_NOVOS", {{{"CODIGO_DA_ENT_COMERCIAL_2", Loja}, {"CODIGO_DO_PRODUTO", 123456}}});
  }
  grava(trabalho() + "40_CAX00000000000000-0000004070.ZIP", "versão anterior");
  const QString zip = pacote({"cabeçalho", "[TABELAS]", "mensagens_recebimento=update", "ITENS_NOVOS=SUBSTITUI", "NOVA_TABELA=UPDATE"});

  EXPECT_TRUE(executa(zip));
  EXPECT_EQ(mensagemFinal(), "Atualização de versão: " + Sucesso);
  EXPECT_EQ(le(pasta() + "Novidades.txt"), "versão instalada");
  EXPECT_EQ(linhasDaTabela(Mensagens), 3);
  EXPECT_EQ(linhasDaTabela(dados() + Mensagens + "_ant.DB"), 3);
  EXPECT_EQ(linhasDaTabela("ITENS_NOVOS"), 0);
  EXPECT_EQ(linhasDaTabela("NOVA_TABELA"), 0);
  EXPECT_FALSE(existe("Dados/NOVA_TABELA_ant.DB"));
  EXPECT_FALSE(existe("Dados/ITENS_NOVOS_ant.DB"));
  EXPECT_EQ(QDir(dados()).entryList({Mensagens + "_ant*"}, QDir::Files | QDir::Hidden), QStringList{Mensagens + "_ant.DB"});
  EXPECT_EQ(le(dados() + Mensagens + ".DB.erro.db"), "reparo");
  EXPECT_EQ(le(dados() + Mensagens + ".DB.erro.1.db"), "reparo anterior");
  EXPECT_FALSE(existe("Dados/" + Mensagens + ".PX"));
  {
    Database banco(dados());
    banco.addPassword(SenhaSessao());
    Table t(banco, Mensagens);
    t.open();
    EXPECT_TRUE(t.findField("LIDA"));
    t.last();
    EXPECT_EQ(t.fieldByName("TEXTO").asString(), "Mensagem 3");
  }
  const QStringList log = this->log();
  EXPECT_TRUE(log.contains("Tabela " + Mensagens + " teve 3 registros importados de um total de 3")) << log.join('\n').toStdString();
  EXPECT_TRUE(log.contains("Resultado da importação da tabela " + Mensagens + ": OK"));
  EXPECT_EQ(log.filter("Resultado da importação").size(), 1);
  EXPECT_TRUE(log.contains("Arquivo " + dados() + Mensagens + ".DB atualizado, SHA-256 " + sha256(le(dados() + Mensagens + ".DB"))));
  EXPECT_FALSE(QFile::exists(zip));
  EXPECT_EQ(rejeitados(), QStringList{"40_CAX00000000000000-0000004070.ZIP"});
  EXPECT_EQ(preparos(dados()), QStringList{});
  EXPECT_EQ(preparos(pasta()), QStringList{});
}

// A program file keeps the mode of the one it replaces, which moves to ".OLD" in place of an
// earlier one: one set-aside copy is kept. A file new to the folder just arrives.
TEST_F(Atualizacao, ProgramaSubstituidoVaiParaOldEMantemOModo) {
  grava(pasta() + "PCaravela", "versão 4.0.7.0");
  QFile::setPermissions(pasta() + "PCaravela", QFile::permissions(pasta() + "PCaravela") | QFileDevice::ExeOwner);
  grava(pasta() + "PCaravela.OLD", "versão 4.0.6.0");
  grava(noPacote("PCaravela"), "versão 4.0.7.1");
  grava(noPacote("LEIAME.TXT"), "leia-me");
  const QString zip = pacote({"[cabeçalho]", "PCaravela=" + programasWindows(), "leiame.txt = " + dadosWindows(), "",
                              "[OPCOES]", "x=1"});

  EXPECT_TRUE(executa(zip)) << log().join('\n').toStdString();
  EXPECT_EQ(le(pasta() + "PCaravela"), "versão 4.0.7.1");
  EXPECT_TRUE(QFileInfo(pasta() + "PCaravela").isExecutable());
  EXPECT_EQ(le(pasta() + "PCaravela.OLD"), "versão 4.0.7.0");
  EXPECT_EQ(QDir(pasta()).entryList({"PCaravela.OLD*"}, QDir::Files | QDir::Hidden), QStringList{"PCaravela.OLD"});
  EXPECT_EQ(le(dados() + "leiame.txt"), "leia-me");
  EXPECT_TRUE(log().contains("Arquivo " + pasta() + "PCaravela atualizado, SHA-256 " + sha256("versão 4.0.7.1")));
  EXPECT_TRUE(log().contains("Seção de instrucoes.ini ignorada: [OPCOES]"));
  // "0": the caller holds nothing and is not waited for, which needs no line.
  EXPECT_EQ(log().filter("Atualização: ").size(), 0) << log().join('\n').toStdString();
}

// Killed once the old program is kept as ".OLD", the updater leaves the program in place to start;
// run again, it replaces it.
TEST_F(Atualizacao, QuedaNaTrocaDoProgramaDeixaOPrograma) {
  ASSERT_TRUE(QFile::copy(PROGRAM_FOLDER "/PRenova", pasta() + "PRenova"));
  grava(pasta() + "PCaravela", "versão 4.0.7.0");
  grava(noPacote("PCaravela"), "versão 4.0.7.1");
  const QString zip = pacote({"cabeçalho", "PCaravela=" + programasWindows()});

  ASSERT_TRUE(caiNaChamada(zip, "rename:depois:PCaravela.OLD"));
  EXPECT_EQ(le(pasta() + "PCaravela"), "versão 4.0.7.0");
  EXPECT_TRUE(executa(zip)) << log().join('\n').toStdString();
  EXPECT_EQ(le(pasta() + "PCaravela"), "versão 4.0.7.1");
  EXPECT_EQ(le(pasta() + "PCaravela.OLD"), "versão 4.0.7.0");
  EXPECT_EQ(preparos(pasta()), QStringList{});
}

// What the disk holds when a desk died in the middle of a write: the table half written and its
// hot journal.
void deixaDiarioPendente(const QString& arquivo, const QString& copia) {
  QFile::remove(copia);
  ASSERT_TRUE(QFile::copy(arquivo, copia));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(copia.toUtf8().constData(), &db), SQLITE_OK);
  sqlite3_exec(db, "PRAGMA cache_size=5; BEGIN; DELETE FROM MENSAGENS_RECEBIMENTO;", nullptr, nullptr, nullptr);
  sqlite3_stmt* insere = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO MENSAGENS_RECEBIMENTO(CODIGO_DA_ENT_COMERCIAL_2, DATA_DE_RECEBIMENTO, TEXTO) "
                     "VALUES(1234, ?, ?)",
                     -1, &insere, nullptr);
  for (int i = 0; i < 2000; ++i) {
    sqlite3_bind_double(insere, 1, 50000 + i);
    sqlite3_bind_text(insere, 2, QByteArray(200, 'x').constData(), 200, SQLITE_TRANSIENT);
    sqlite3_step(insere);
    sqlite3_reset(insere);
  }
  sqlite3_finalize(insere);
  ASSERT_TRUE(QFile::exists(copia + "-journal"));
  QFile::remove(arquivo);
  ASSERT_TRUE(QFile::copy(copia, arquivo));
  ASSERT_TRUE(QFile::copy(copia + "-journal", arquivo + "-journal"));
  sqlite3_close(db);
}

// The journal is rolled back into the live table before anything moves: UPDATE carries the rows of
// the last whole write, and no journal is left to meet the new file.
TEST_F(Atualizacao, DiarioPendenteEDesfeitoAntesDaTroca) {
  mensagensNaLoja(3);
  const QString arquivo = dados() + Mensagens + ".DB";
  const struct {
    const char* modo;
    int linhas;
  } casos[] = {{"UPDATE", 3}, {"SUBSTITUI", 0}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.modo);
    deixaDiarioPendente(arquivo, conteudo.path() + "/interrompida.tmp");
    tabelaNoPacote(mensagensComCampoNovo());
    EXPECT_TRUE(executa(pacote({"cabeçalho", "", "[TABELAS]", Mensagens + "=" + c.modo}))) << log().join('\n').toStdString();
    EXPECT_EQ(linhasDaTabela(Mensagens), c.linhas);
    EXPECT_FALSE(QFile::exists(arquivo + "-journal"));
  }
}

// Lines that would reach outside the two folders, or name every file, are refused and logged;
// nothing changes, the package is set aside and the user is told to look at the log.
TEST_F(Atualizacao, LinhasHostisSaoRecusadasENadaMuda) {
  mensagensNaLoja(2);
  grava(noPacote("PCaravela"), "programa");
  grava(noPacote("fora"), "fora");
  tabelaNoPacote(*TabelaDoModelo("CLIENTES"));
  const struct {
    const char* nome;
    QStringList linhas;
  } casos[] = {
      {"todos os arquivos", {"*=" + dadosWindows()}},
      {"nome com pasta", {"../fora=" + programasWindows()}},
      {"nome com pasta Windows", {"..\\fora=" + programasWindows()}},
      {"pasta absoluta estranha", {"PCaravela=/etc/"}},
      {"pasta com ..", {"PCaravela=" + programasWindows() + "..\\"}},
      {"outra pasta", {"PCaravela=C:\\Outra\\"}},
      {"pasta vazia", {"PCaravela="}},
      {"sem igual", {"PCaravela"}},
      {"tabela curinga", {"", "[TABELAS]", "*=UPDATE"}},
      {"tabela com pasta", {"", "[TABELAS]", "../CLIENTES=UPDATE"}},
      {"tabela com extensão", {"", "[TABELAS]", "CLIENTES.DB=SUBSTITUI"}},
      {"tabela sem nome", {"", "[TABELAS]", "=UPDATE"}},
      {"outra seção entre as tabelas", {"", "[TABELAS]", "[OUTRA]"}},
  };
  const QMap<QString, QString> antes = retrato(pasta());
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    RespostasMensagem::limpa();
    const int linhasDoLog = log().size();
    const QString zip = pacote(QStringList{"cabeçalho"} + c.linhas);
    EXPECT_FALSE(executa(zip));
    EXPECT_EQ(mensagemFinal(), "Atualização de versão: " + Falha);
    EXPECT_FALSE(QFile::exists(zip));
    EXPECT_EQ(rejeitados().size(), 1);
    QDir(pasta() + "Rejeitados").removeRecursively();
    EXPECT_EQ(retrato(pasta()), antes);
    const QStringList novas = log().mid(linhasDoLog);
    EXPECT_EQ(novas.filter(QRegularExpression("^Linha de instrucoes.ini recusada")).size(), 1) << novas.join('\n').toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(pasta() + "../fora"));
  EXPECT_EQ(linhasDaTabela(Mensagens), 2);
}

// A link stored in the package arrives as a plain file holding the link's text: nothing outside the
// folder is reached through it.
TEST_F(Atualizacao, LinkNoPacoteChegaComoArquivoComum) {
  const QString zip = pacote({"cabeçalho", "LEIAME.TXT=" + programasWindows()});
  ASSERT_TRUE(QFile::link(pasta() + "Arquivos", noPacote("LEIAME.TXT")));
  QProcess acrescenta;
  acrescenta.start("zip", {"-q", "-y", "-j", "-P", SenhaArquivo({}), zip, noPacote("LEIAME.TXT")});
  ASSERT_TRUE(acrescenta.waitForFinished() && acrescenta.exitCode() == 0);

  EXPECT_TRUE(executa(zip));
  const QFileInfo leiame(pasta() + "LEIAME.TXT");
  EXPECT_FALSE(leiame.isSymLink());
  EXPECT_TRUE(leiame.isFile());
  EXPECT_EQ(le(leiame.filePath()), (pasta() + "Arquivos").toUtf8());
}

// A table file that is not what its line says leaves the live table as it was.
TEST_F(Atualizacao, TabelaRuimNoPacoteDeixaAViva) {
  mensagensNaLoja(2);
  const struct {
    const char* nome;
    std::function<void()> prepara;
  } casos[] = {
      {"não é tabela", [&] { grava(noPacote(Mensagens + ".DB"), QByteArray(8192, 'x')); }},
      {"guarda outra tabela",
       [&] {
         DefinicaoTabela outra = mensagensComCampoNovo();
         outra.nome = "OUTRA";
         tabelaNoPacote(outra);
         QFile::rename(noPacote("OUTRA.DB"), noPacote(Mensagens + ".DB"));
       }},
      {"ausente do pacote", [] {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    RespostasMensagem::limpa();
    QFile::remove(noPacote(Mensagens + ".DB"));
    c.prepara();
    const QMap<QString, QString> antes = retrato(dados());
    const int linhasDoLog = log().size();
    EXPECT_FALSE(executa(pacote({"cabeçalho", "", "[TABELAS]", Mensagens + "=UPDATE"})));
    EXPECT_EQ(mensagemFinal(), "Atualização de versão: " + Falha);
    EXPECT_EQ(retrato(dados()), antes);
    EXPECT_EQ(log().mid(linhasDoLog).filter(QRegularExpression("^Tabela " + Mensagens + " não foi atualizada")).size(), 1);
    EXPECT_EQ(linhasDaTabela(Mensagens), 2);
  }
}

// A package that is no archive, or holds no instruction file, touches nothing.
TEST_F(Atualizacao, PacoteDanificadoOuSemInstrucoes) {
  grava(noPacote("PCaravela"), "programa");
  const QMap<QString, QString> antes = retrato(dados());
  grava(trabalho() + Pacote, "isto não é um zip");
  EXPECT_FALSE(executa(trabalho() + Pacote));
  EXPECT_EQ(mensagemFinal(), "Atualização de versão: " + Falha);
  EXPECT_EQ(rejeitados(), QStringList{Pacote});

  RespostasMensagem::limpa();
  QDir(pasta() + "Rejeitados").removeRecursively();
  const QString zip = pacote({"x"});
  QProcess apaga;
  apaga.start("zip", {"-q", "-d", zip, "instrucoes.ini"});
  ASSERT_TRUE(apaga.waitForFinished() && apaga.exitCode() == 0);
  EXPECT_FALSE(executa(zip));
  EXPECT_EQ(mensagemFinal(), "Atualização de versão: " + Falha);
  EXPECT_EQ(rejeitados(), QStringList{Pacote});
  EXPECT_EQ(retrato(dados()), antes);
  EXPECT_FALSE(existe("PCaravela"));
}

// Old rows that the new table refuses (a key it holds already, a new required field they leave
// blank) stop the update as a changed value does: the first refused rows are logged by position,
// and neither the table nor the program changes; the package is set aside with the reason.
TEST_F(Atualizacao, LinhasRecusadasDeixamTudoComoEstava) {
  const struct {
    const char* nome;
    std::function<void(DefinicaoTabela&)> muda;
    QString recusa;  // of each refused row's log line
    int recusadas;
  } casos[] = {
      {"chave só da loja",
       [](DefinicaoTabela& def) { def.indices = {DefinicaoIndice{QString(), "CODIGO_DA_ENT_COMERCIAL_2", ixPrimario | ixUnico}}; },
       "registro ([2-9]|10) recusado: Key violation", 9},
      {"campo novo obrigatório", [](DefinicaoTabela& def) { def.campos.last().obrigatorio = true; },
       "registro ([1-9]|10) recusado: ", 10},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    recomeca();
    mensagensNaLoja(10);  // "Mensagem 1" to "Mensagem 10"
    grava(pasta() + "PCaravela", "versão 4.0.7.0");
    grava(noPacote("PCaravela"), "versão 4.0.7.1");
    DefinicaoTabela def = mensagensComCampoNovo();
    c.muda(def);
    tabelaNoPacote(def);
    const QMap<QString, QString> antes = retrato(dados());
    const QString zip = pacote({"cabeçalho", "PCaravela=" + programasWindows(), "", "[TABELAS]", Mensagens + "=UPDATE"});
    EXPECT_FALSE(executa(zip));
    EXPECT_EQ(mensagemFinal(), "Atualização de versão: " + Falha);
    EXPECT_EQ(retrato(dados()), antes);
    EXPECT_EQ(linhasDaTabela(Mensagens), 10);
    EXPECT_EQ(le(pasta() + "PCaravela"), "versão 4.0.7.0");
    EXPECT_FALSE(existe("PCaravela.OLD"));
    const QStringList log = this->log();
    EXPECT_EQ(log.filter(QRegularExpression("^Tabela " + Mensagens + ": " + c.recusa)).size(), c.recusadas)
        << log.join('\n').toStdString();
    const QString motivo = QString("Tabela %1 não foi atualizada: %2 de 10 registros recusados pela nova tabela; ela fica como estava")
                               .arg(Mensagens)
                               .arg(c.recusadas);
    EXPECT_TRUE(log.contains(motivo)) << log.join('\n').toStdString();
    EXPECT_EQ(log.filter("Resultado da importação").size(), 0);
    EXPECT_FALSE(QFile::exists(zip));
    EXPECT_EQ(rejeitados(), QStringList{Pacote});
    EXPECT_EQ(log.filter("Pacote " + Pacote + " rejeitado (" + motivo + ")").size(), 1);
  }
}

// Killed at each step of a table's swap, the updater leaves a whole live table. Run again while
// the package or the record of its swap is there (the desk hands either over), it finishes the update, or redoes it when the desk wrote to the table
// since; the desk's validation then has nothing to repair, no row is lost, and one "_ant.DB" is
// kept.
TEST_F(Atualizacao, QuedaEmCadaPassoDaTrocaNaoPerdeATabela) {
  ASSERT_TRUE(QFile::copy(PROGRAM_FOLDER "/PRenova", pasta() + "PRenova"));
  {
    // The validation walks only the table the update swaps.
    Database banco(dados());
    banco.addPassword(SenhaSessao());
    Table tabela(banco);
    ASSERT_EQ(GravaEstruturaTabelas(tabela, {Mensagens + ".DB"}, pasta() + "PCaravela.est"), "");
  }
  const struct {
    QString regra;
    bool deskEscreve;  // the desk ran between the two runs and stored a message
  } casos[] = {
      {"rename:antes:.PRenova-troca", false},
      {"rename:depois:.PRenova-troca", false},
      {"rename:depois:Dados/" + Mensagens + "_ant.DB", false},
      {"unlink:depois:" + Pacote, false},
      {"link:depois:" + Mensagens + "_ant.DB", false},
      {"link:depois:" + Mensagens + "_ant.DB", true},
      {"unlink:depois:" + Mensagens + ".PX", false},
      {"rename:depois:" + Mensagens + ".VAL", false},
      {"rename:depois:Dados/" + Mensagens + ".DB", false},
      {"unlink:depois:.PRenova-troca", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.regra.toStdString() + (c.deskEscreve ? ", o desk escreve" : ""));
    recomeca();
    mensagensNaLoja(3);
    grava(dados() + Mensagens + "_ant.DB", "atualização anterior");
    grava(dados() + Mensagens + ".PX", "índice do outro motor");
    tabelaNoPacote(mensagensComCampoNovo());
    grava(noPacote(Mensagens + ".VAL"), "validações");
    const QString zip = pacote({"cabeçalho", "", "[TABELAS]", Mensagens + "=UPDATE"});

    ASSERT_TRUE(caiNaChamada(zip, c.regra));
    EXPECT_EQ(linhasDaTabela(Mensagens), 3);
    if (c.deskEscreve) mensagensNaLoja(1, 3);
    const int linhas = c.deskEscreve ? 4 : 3;

    if (QFile::exists(zip) || QFile::exists(dados() + ".PRenova-troca")) {
      EXPECT_TRUE(executa(zip)) << log().join('\n').toStdString();
      EXPECT_EQ(mensagemFinal(), "Atualização de versão: " + Sucesso);
    }
    EXPECT_FALSE(QFile::exists(zip));
    EXPECT_EQ(linhasDaTabela(Mensagens), linhas);
    EXPECT_EQ(linhasDaTabela(dados() + Mensagens + "_ant.DB"), linhas);
    EXPECT_EQ(QDir(dados()).entryList({Mensagens + "_ant.DB.*"}, QDir::Files), QStringList{});
    EXPECT_EQ(le(dados() + Mensagens + ".VAL"), "validações");
    EXPECT_FALSE(existe("Dados/" + Mensagens + ".PX"));
    EXPECT_EQ(preparos(dados()), QStringList{});
    {
      Database banco(dados());
      banco.addPassword(SenhaSessao());
      ValidaBancoDados(banco);
      Table t(banco, Mensagens);
      t.open();
      EXPECT_TRUE(t.findField("LIDA"));
      EXPECT_EQ(t.recordCount(), linhas);
    }
    EXPECT_EQ(QDir(dados()).entryList({"*.erro.db"}, QDir::Files), QStringList{});
    EXPECT_EQ(log().filter("recriada").size(), 0);
  }
}

// Killed before each file-system step of an update of two program files and three tables (one
// carried, one replaced outright, one new), the updater never leaves the desk a mix of versions:
// the desk's start-up either runs on one whole version or leaves, handing the unfinished swap over
// to the updater. The run that follows (of the package the desk hands over, while there is one)
// applies the update once and keeps every row, those the desk wrote in between included.
TEST_F(Atualizacao, QuedaAntesDeCadaPassoNuncaMisturaVersoes) {
  ASSERT_TRUE(QFile::copy(PROGRAM_FOLDER "/PRenova", pasta() + "PRenova.real"));
  const QStringList programas{"PCaravela", "PMoldura"}, tabelas{Mensagens, "ITENS_NOVOS", "NOVA_TABELA"};
  for (const QString& programa : programas) grava(noPacote(programa), "versão 4.0.7.1");
  tabelaNoPacote(mensagensComCampoNovo());
  DefinicaoTabela itens = *TabelaDoModelo("ITENS_NOVOS");
  itens.campos << DefinicaoCampo{"LIDA", TipoCampo::Logico, 0, false};
  tabelaNoPacote(itens);
  tabelaNoPacote(DefinicaoTabela{"NOVA_TABELA", {{"LIDA", TipoCampo::Logico, 0, false}}, {}});
  const QString zip = pacote({"cabeçalho", "PCaravela=" + programasWindows(), "PMoldura=" + programasWindows(), "",
                              "[TABELAS]", Mensagens + "=UPDATE", "ITENS_NOVOS=SUBSTITUI", "NOVA_TABELA=UPDATE"});
  const QTemporaryDir copia;
  const QString guardado = copia.filePath("pacote.zip");
  ASSERT_TRUE(QFile::rename(zip, guardado));
  // The version each program file and table is of, as the desk would find them.
  const auto versoes = [&] {
    QStringList v;
    for (const QString& programa : programas) v << (le(pasta() + programa) == "versão 4.0.7.1" ? "nova" : "velha");
    Database banco(dados());
    banco.addPassword(SenhaSessao());
    for (const QString& tabela : tabelas) {
      if (!QFileInfo::exists(banco.tableFile(tabela))) {
        v << "velha";
        continue;
      }
      Table t(banco, tabela);
      t.open();
      v << (t.findField("LIDA") ? "nova" : "velha");
    }
    v.removeDuplicates();
    return v;
  };
  // The updater the desk starts only writes down the package it was given.
  const QString chamado = pasta() + "PRenova.chamado", registra = copia.filePath("PRenova");
  grava(registra, ("#!/bin/sh\necho \"$3\" > " + chamado + ".novo && mv " + chamado + ".novo " + chamado + "\n").toUtf8());
  QFile::setPermissions(registra, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const auto poePRenova = [&](const QString& programa) {
    return (QFile::remove(pasta() + "PRenova") || !QFile::exists(pasta() + "PRenova")) && QFile::copy(programa, pasta() + "PRenova");
  };
  const auto deskInicia = [&] {
    EXPECT_TRUE(poePRenova(registra));
    QFile::remove(pasta() + "PCaravela.CTL");
    RespostasMensagem::limpa();
    TfrmPrincipal desk;
    desk.FormCreate();
    return !desk.inicio().Encerrando();
  };

  bool morreu = true;
  for (int passo = 1; morreu; ++passo) {
    SCOPED_TRACE(passo);
    ASSERT_LT(passo, 1000);
    recomeca();
    QFile::remove(chamado);
    mensagensNaLoja(3);
    for (const QString& programa : programas) grava(pasta() + programa, "versão 4.0.7.0");
    ASSERT_TRUE(QFile::copy(guardado, zip));
    ASSERT_TRUE(poePRenova(pasta() + "PRenova.real"));

    morreu = caiNoPasso(zip, passo);
    ASSERT_FALSE(HasFailure());

    const QStringList vistas = versoes();
    const bool iniciou = deskInicia();
    QElapsedTimer relogio;
    for (relogio.start(); !iniciou && !QFile::exists(chamado) && relogio.elapsed() < 30000;) QThread::msleep(10);
    QString pacoteEntregue = QString::fromUtf8(le(chamado)).trimmed();
    if (iniciou) {
      EXPECT_EQ(vistas.size(), 1) << vistas.join(',').toStdString();
      EXPECT_EQ(pacoteEntregue, "");
      // The desk's import hands over a package that is still there.
      if (QFile::exists(zip)) pacoteEntregue = zip;
    } else {
      EXPECT_EQ(mensagemFinal(), "Atualização de versão: Uma atualização de versão do sistema está sendo aplicada.\r"
                                 "Aguarde o seu término: o sistema será reiniciado em seguida");
      EXPECT_EQ(pacoteEntregue, zip);
    }
    // Between the runs the desk that started, or else a program that does not look for the record
    // (the installer), stores a row in each table there: it stays in one carried or already swapped,
    // and goes with the old file of one the package replaces outright.
    const auto tabelaNova = [&](const QString& tabela) {
      Database banco(dados());
      banco.addPassword(SenhaSessao());
      if (!QFileInfo::exists(banco.tableFile(tabela))) return false;
      Table t(banco, tabela);
      t.open();
      return t.findField("LIDA") != nullptr;
    };
    const bool escreveuNaNova = iniciou ? vistas == QStringList{"nova"} : tabelaNova("ITENS_NOVOS");
    const bool escreveuNaNovaTabela = !iniciou && tabelaNova("NOVA_TABELA");
    {
      Database banco(dados());
      banco.addPassword(SenhaSessao());
      insere(banco, Mensagens, {{{"CODIGO_DA_ENT_COMERCIAL_2", Loja},
                                 {"DATA_DE_RECEBIMENTO", QDateTime(QDate(2026, 6, 1), QTime(9, 0))},
                                 {"TEXTO", "Escrita entre as execuções"}}});
      insere(banco, "ITENS_NOVOS", {{{"CODIGO_DA_ENT_COMERCIAL_2", Loja}, {"CODIGO_DO_PRODUTO", 654321}}});
      if (escreveuNaNovaTabela) insere(banco, "NOVA_TABELA", {{{"LIDA", true}}});
    }

    ASSERT_TRUE(poePRenova(pasta() + "PRenova.real"));
    if (!pacoteEntregue.isEmpty()) {
      EXPECT_TRUE(executa(pacoteEntregue)) << log().join('\n').toStdString();
    }
    EXPECT_EQ(versoes(), QStringList{"nova"});
    EXPECT_EQ(linhasDaTabela(Mensagens), 4);
    EXPECT_EQ(linhasDaTabela("ITENS_NOVOS"), escreveuNaNova ? 1 : 0);
    EXPECT_EQ(linhasDaTabela("NOVA_TABELA"), escreveuNaNovaTabela ? 1 : 0);
    EXPECT_LE(log().filter("Resultado da importação da tabela " + Mensagens).size(), 1);
    EXPECT_FALSE(QFile::exists(zip));
    EXPECT_EQ(rejeitados(), QStringList{});
    EXPECT_EQ(preparos(dados()), QStringList{});
    EXPECT_EQ(preparos(pasta()), QStringList{});
    EXPECT_EQ(QDir(pasta()).entryList({"*.OLD.*"}, QDir::Files), QStringList{});
    EXPECT_EQ(QDir(dados()).entryList({"*_ant.DB.*"}, QDir::Files), QStringList{});
    if (HasFailure()) break;
  }
}

// Package entries named as a repair's set-aside file, in any case, are refused and logged: the rows
// the repair kept stay where it left them, and the table stays as it was.
TEST_F(Atualizacao, EntradaComNomeDeArquivoAfastadoERecusada) {
  mensagensNaLoja(3);
  grava(dados() + Mensagens + ".DB.erro.db", "reparo");
  tabelaNoPacote(mensagensComCampoNovo());
  const QStringList entradas{Mensagens + ".DB.erro.db", "Mensagens_Recebimento.db.ERRO.1.DB"};
  for (const QString& entrada : entradas) grava(noPacote(entrada), "do pacote");
  const QMap<QString, QString> antes = retrato(dados());

  EXPECT_FALSE(executa(pacote({"cabeçalho", "", "[TABELAS]", Mensagens + "=UPDATE"})));
  EXPECT_EQ(mensagemFinal(), "Atualização de versão: " + Falha);
  EXPECT_EQ(retrato(dados()), antes);
  EXPECT_FALSE(existe("Dados/" + entradas[1]));
  const QStringList log = this->log();
  for (const QString& entrada : entradas)
    EXPECT_TRUE(log.contains("Tabela " + Mensagens + ": arquivo " + entrada +
                             " do pacote ignorado: é o nome de um arquivo afastado pelo reparo"))
        << log.join('\n').toStdString();
  EXPECT_EQ(log.filter("Resultado da importação").size(), 0);
}

// The wait: only a live process that runs the named program is waited for.
TEST(EsperaChamador, SoEsperaOProgramaNomeado) {
  const QString chamador = CHAMADOR_ATUALIZACAO;
  EXPECT_EQ(EsperaChamador("0", chamador), ResultadoEspera::SemChamador);
  for (const char* id : {"", "abc", "00", "1", "-5", "99999999999"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(EsperaChamador(id, chamador), ResultadoEspera::IdInvalido);
  }
  QProcess terminado;
  terminado.start(chamador, {"--espera", "0"});
  ASSERT_TRUE(terminado.waitForStarted());
  const qint64 idTerminado = terminado.processId();
  ASSERT_TRUE(terminado.waitForFinished());
  EXPECT_EQ(EsperaChamador(QString::number(idTerminado), chamador), ResultadoEspera::JaTerminou);
  EXPECT_EQ(EsperaChamador(QString::number(QCoreApplication::applicationPid()), chamador), ResultadoEspera::OutroPrograma);

  QTemporaryDir pasta;
  const QString copia = pasta.filePath("PCaravela");
  ASSERT_TRUE(QFile::copy(chamador, copia));
  QProcess vivo;
  vivo.start(copia, {"--espera", "800"});
  ASSERT_TRUE(vivo.waitForStarted());
  EXPECT_EQ(EsperaChamador(QString::number(vivo.processId()), chamador), ResultadoEspera::OutroPrograma);
  QElapsedTimer relogio;
  relogio.start();
  EXPECT_EQ(EsperaChamador(QString::number(vivo.processId()), copia), ResultadoEspera::Esperou);
  EXPECT_TRUE(QFile::exists(pasta.filePath("chamador.fim")));
  vivo.waitForFinished();

  // On its way out: its main thread has ended, so it is a zombie without its program file while
  // its last thread still runs.
  QFile::remove(pasta.filePath("chamador.fim"));
  QProcess saindo;
  saindo.start(copia, {"--sai-aos-poucos", "2000"});
  ASSERT_TRUE(saindo.waitForStarted());
  bool zumbi = false;
  for (relogio.restart(); !zumbi && relogio.elapsed() < 2000; QThread::msleep(5)) {
    QFile stat(QString("/proc/%1/stat").arg(saindo.processId()));
    zumbi = stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
  }
  ASSERT_TRUE(zumbi);
  EXPECT_EQ(EsperaChamador(QString::number(saindo.processId()), copia), ResultadoEspera::Esperou);
  EXPECT_TRUE(QFile::exists(pasta.filePath("chamador.fim")));
  saindo.waitForFinished();
}

// The program itself, from the program folder, on the sample distributor's package: it waits for
// the desk to end, replaces the desk (which stays executable) and the table, carries the rows and
// starts the desk again. Line 1 of the configuration file names the data folder.
TEST_F(Atualizacao, PRenovaEsperaAtualizaEReiniciaODesk) {
  mensagensNaLoja(3);
  ASSERT_TRUE(QFile::copy(PROGRAM_FOLDER "/PRenova", pasta() + "PRenova"));
  ASSERT_TRUE(QFile::copy(CHAMADOR_ATUALIZACAO, pasta() + "PCaravela"));
  ASSERT_TRUE(QFile::copy(CHAMADOR_ATUALIZACAO, noPacote("PCaravela")));
  QFile::setPermissions(noPacote("PCaravela"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  grava(pasta() + "PCaravela.ini", (dados() + "\r\n").toUtf8());

  QProcess gerador;
  gerador.start("/usr/bin/python3", {SOURCE_DIR "/tools/gerador/gera_pacotes.py", "--pasta", trabalho(), "atualizacao",
                                     "--pasta-programas", programasWindows(), "--programa", noPacote("PCaravela")});
  ASSERT_TRUE(gerador.waitForFinished() && gerador.exitCode() == 0) << gerador.readAllStandardError().toStdString();
  const QString nome = QJsonDocument::fromJson(gerador.readAllStandardOutput())["pacotes"][0]["nome"].toString();
  ASSERT_EQ(nome, Pacote);

  QProcess desk;
  desk.start(pasta() + "PCaravela", {"--espera", "1500"});
  ASSERT_TRUE(desk.waitForStarted());
  QProcess renova;
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert("QT_QPA_PLATFORM", "offscreen");
  renova.setProcessEnvironment(ambiente);
  renova.start(pasta() + "PRenova", {pasta() + "NaoExiste/", pasta() + "PCaravela.ini", trabalho() + Pacote,
                                     QString::number(desk.processId()), pasta() + "PCaravela"});
  ASSERT_TRUE(renova.waitForFinished(120000));
  EXPECT_EQ(renova.exitCode(), 0);
  EXPECT_EQ(QString::fromUtf8(renova.readAllStandardOutput()), "Atualização de versão: " + Sucesso + "\n");
  desk.waitForFinished();

  // The desk had ended before any file changed.
  EXPECT_FALSE(QString::fromUtf8(le(pasta() + "chamador.fim")).contains(".OLD"));
  EXPECT_TRUE(QFile::exists(pasta() + "PCaravela.OLD"));
  EXPECT_TRUE(QFileInfo(pasta() + "PCaravela").isExecutable());
  QElapsedTimer relogio;
  relogio.start();
  while (!QFile::exists(pasta() + "chamador.reiniciado") && relogio.elapsed() < 30000) QThread::msleep(20);
  EXPECT_EQ(le(pasta() + "chamador.reiniciado"), "0\nlivre\n");
  EXPECT_EQ(linhasDaTabela(Mensagens), 3);
  EXPECT_EQ(linhasDaTabela(dados() + Mensagens + "_ant.DB"), 3);
  EXPECT_TRUE(log().contains("Resultado da importação da tabela " + Mensagens + ": OK")) << log().join('\n').toStdString();
  EXPECT_FALSE(QFile::exists(trabalho() + Pacote));
}

// A value that the new field would hold other than it was (a number cut to a shorter text, a date
// and time turned into an integer or losing its time, a text cut) stops the copy: the run is not
// concluded, the log names the table, the row and the field, and neither the table nor the
// program changes. A number into a text that holds it is carried.
TEST_F(Atualizacao, ValorQueONovoCampoMudariaParaACopia) {
  const auto muda = [](const QString& campo, TipoCampo tipo, int tamanho) {
    return [=](DefinicaoTabela& def) {
      for (DefinicaoCampo& c : def.campos)
        if (c.nome == campo) {
          c.tipo = tipo;
          c.tamanho = tamanho;
        }
    };
  };
  const struct {
    const char* nome;
    std::function<void(DefinicaoTabela&)> muda;
    QString recusa;  // the log's line, empty when the copy goes through
  } casos[] = {
      {"número em texto mais curto", muda("CODIGO_DA_ENT_COMERCIAL_2", TipoCampo::Texto, 3),
       "registro 1, campo CODIGO_DA_ENT_COMERCIAL_2: o valor \"1234\" não cabe no novo campo (ficaria \"123\")"},
      {"data e hora em inteiro", muda("DATA_DE_RECEBIMENTO", TipoCampo::Inteiro, 0),
       "registro 1, campo DATA_DE_RECEBIMENTO: o valor \"01/05/2026 09:00:00\" não cabe no novo campo (ficaria \"0\")"},
      {"data e hora em data", muda("DATA_DE_RECEBIMENTO", TipoCampo::Data, 0),
       "registro 1, campo DATA_DE_RECEBIMENTO: o valor \"01/05/2026 09:00:00\" não cabe no novo campo (ficaria \"01/05/2026\")"},
      {"texto encurtado", muda("TEXTO", TipoCampo::Texto, 10),
       "registro 10, campo TEXTO: o valor \"Mensagem 10\" não cabe no novo campo (ficaria \"Mensagem 1\")"},
      {"número em texto que o cabe", muda("CODIGO_DA_ENT_COMERCIAL_2", TipoCampo::Texto, 10), ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    recomeca();
    mensagensNaLoja(10);
    grava(pasta() + "PCaravela", "versão 4.0.7.0");
    grava(noPacote("PCaravela"), "versão 4.0.7.1");
    DefinicaoTabela def = mensagensComCampoNovo();
    c.muda(def);
    tabelaNoPacote(def);
    const QMap<QString, QString> antes = retrato(dados());
    const bool atualizou = executa(pacote({"cabeçalho", "PCaravela=" + programasWindows(), "", "[TABELAS]", Mensagens + "=UPDATE"}));
    const QStringList log = this->log();
    if (c.recusa.isEmpty()) {
      EXPECT_TRUE(atualizou) << log.join('\n').toStdString();
      EXPECT_EQ(linhasDaTabela(Mensagens), 10);
      EXPECT_EQ(le(pasta() + "PCaravela"), "versão 4.0.7.1");
      continue;
    }
    EXPECT_FALSE(atualizou);
    EXPECT_EQ(mensagemFinal(), "Atualização de versão: " + Falha);
    EXPECT_TRUE(log.contains("Tabela " + Mensagens + " não foi atualizada: " + c.recusa)) << log.join('\n').toStdString();
    EXPECT_EQ(retrato(dados()), antes);
    EXPECT_EQ(le(pasta() + "PCaravela"), "versão 4.0.7.0");
    EXPECT_FALSE(existe("PCaravela.OLD"));
  }
}

// While the updater swaps a table, another program cannot open it to write: its row would go into
// the file being replaced.
TEST_F(Atualizacao, TabelaFicaSeguraAteONovoArquivoEntrar) {
  ASSERT_TRUE(QFile::copy(PROGRAM_FOLDER "/PRenova", pasta() + "PRenova"));
  mensagensNaLoja(3);
  tabelaNoPacote(mensagensComCampoNovo());
  const QString sinal = pasta() + "pausado";
  const auto renova = pausaNaTroca(pacote({"cabeçalho", "", "[TABELAS]", Mensagens + "=UPDATE"}), sinal);
  ASSERT_TRUE(QFile::exists(sinal));
  try {
    Database banco(dados());
    banco.addPassword(SenhaSessao());
    insere(banco, Mensagens, {{{"CODIGO_DA_ENT_COMERCIAL_2", Loja}, {"DATA_DE_RECEBIMENTO", QDateTime(QDate(2026, 6, 1), QTime(9, 0))}}});
    ADD_FAILURE() << "outro programa gravou na tabela durante a troca";
  } catch (const ErroBanco& e) {
    EXPECT_EQ(e.codigo(), CodigoErro::TabelaOcupada) << e.what();
  }
  QFile::remove(sinal);
  ASSERT_TRUE(renova->waitForFinished(120000));
  EXPECT_EQ(QString::fromUtf8(renova->readAllStandardOutput()), "Atualização de versão: " + Sucesso + "\n");
  EXPECT_EQ(linhasDaTabela(Mensagens), 3);
}

// A second run in the same program folder while one runs ends at once, says so and touches
// nothing; the first goes on undisturbed.
TEST_F(Atualizacao, SegundaExecucaoNaoMexeEmNada) {
  ASSERT_TRUE(QFile::copy(PROGRAM_FOLDER "/PRenova", pasta() + "PRenova"));
  mensagensNaLoja(3);
  tabelaNoPacote(mensagensComCampoNovo());
  const QString zip = pacote({"cabeçalho", "", "[TABELAS]", Mensagens + "=UPDATE"});
  const QString sinal = pasta() + "pausado";
  const auto primeira = pausaNaTroca(zip, sinal);
  ASSERT_TRUE(QFile::exists(sinal));
  const QMap<QString, QString> antes = retrato(pasta());

  const auto segunda = iniciaRenova(zip);
  ASSERT_TRUE(segunda->waitForFinished(60000));
  EXPECT_EQ(QString::fromUtf8(segunda->readAllStandardOutput()), "Atualização de versão: " + OutraAtualizacao + "\n");
  EXPECT_EQ(retrato(pasta()), antes);

  QFile::remove(sinal);
  ASSERT_TRUE(primeira->waitForFinished(120000));
  EXPECT_EQ(QString::fromUtf8(primeira->readAllStandardOutput()), "Atualização de versão: " + Sucesso + "\n");
  EXPECT_EQ(linhasDaTabela(Mensagens), 3);
  EXPECT_EQ(linhasDaTabela(dados() + Mensagens + "_ant.DB"), 3);
}

// Where the file system refuses hard links, the old program and table are kept by a copy and the
// new ones still take their names in one rename: the update is whole.
TEST_F(Atualizacao, SemLinksAAtualizacaoSeCompleta) {
  ASSERT_TRUE(QFile::copy(PROGRAM_FOLDER "/PRenova", pasta() + "PRenova"));
  mensagensNaLoja(3);
  grava(pasta() + "PCaravela", "versão 4.0.7.0");
  QFile::setPermissions(pasta() + "PCaravela", QFile::permissions(pasta() + "PCaravela") | QFileDevice::ExeOwner);
  grava(noPacote("PCaravela"), "versão 4.0.7.1");
  tabelaNoPacote(mensagensComCampoNovo());
  tabelaNoPacote(*TabelaDoModelo("ITENS_NOVOS"));
  const auto renova = iniciaRenova(pacote({"cabeçalho", "PCaravela=" + programasWindows(), "", "[TABELAS]",
                                           Mensagens + "=UPDATE", "ITENS_NOVOS=UPDATE"}),
                                   {{"LD_PRELOAD", FALHAS_DE_ARQUIVO}, {"SEM_LINKS", "1"}});
  ASSERT_TRUE(renova->waitForFinished(120000));
  EXPECT_EQ(QString::fromUtf8(renova->readAllStandardOutput()), "Atualização de versão: " + Sucesso + "\n")
      << log().join('\n').toStdString();
  EXPECT_EQ(preparos(dados()), QStringList{});
  EXPECT_EQ(preparos(pasta()), QStringList{});
  EXPECT_TRUE(QFileInfo(pasta() + "PCaravela").isExecutable());
  EXPECT_EQ(le(pasta() + "PCaravela"), "versão 4.0.7.1");
  EXPECT_EQ(le(pasta() + "PCaravela.OLD"), "versão 4.0.7.0");
  EXPECT_EQ(linhasDaTabela(Mensagens), 3);
  EXPECT_EQ(linhasDaTabela(dados() + Mensagens + "_ant.DB"), 3);
  EXPECT_EQ(linhasDaTabela(dados() + "ITENS_NOVOS_ant.DB"), 0);
}

// Whatever fails before the first swap (a refused instruction line, a program file that cannot be
// written, a full disk for the instruction file, at the last write or at the close of a program
// file, of the copy that keeps the second table's old file where links are refused, or of the
// record of the swap) leaves every table and program as it was. A full disk is told as such and keeps the package for a retry; anything else sets it
// aside with the reason.
TEST_F(Atualizacao, FalhaAntesDaTrocaNaoTrocaNada) {
  ASSERT_TRUE(QFile::copy(PROGRAM_FOLDER "/PRenova", pasta() + "PRenova"));
  using Ambiente = QList<QPair<QString, QString>>;
  const QString preload = FALHAS_DE_ARQUIVO;
  const struct {
    const char* nome;
    QStringList linhas;  // more program lines
    Ambiente ambiente;
    QString falha;  // the start of the log's line
    bool mantido;   // the package stays for a retry
  } casos[] = {
      {"linha recusada", {"Novidades.txt=C:\\e-Norva\\"}, {}, "Linha de instrucoes.ini recusada", false},
      {"programa sobre uma pasta", {"LEIAME=" + programasWindows()}, {},
       "Arquivo LEIAME não foi atualizado: " + pasta() + "LEIAME é uma pasta", false},
      {"instruções sem espaço", {}, {{"LD_PRELOAD", preload}, {"DISCO_CHEIO", "instrucoes.ini"}},
       "Pacote de atualização " + Pacote + " sem instrucoes.ini legível: Arquivo " + Pacote +
           ": instrucoes.ini não foi extraído: disco cheio",
       true},
      {"programa na última escrita", {},
       {{"LD_PRELOAD", preload}, {"DISCO_CHEIO", "/PCaravela."}, {"DISCO_CHEIO_ESPACO", "8192"}},
       "Arquivo PCaravela não foi atualizado: Arquivo " + Pacote + ": PCaravela não foi extraído: disco cheio", true},
      {"programa ao fechar", {}, {{"LD_PRELOAD", preload}, {"DISCO_CHEIO", "/PCaravela."}, {"DISCO_CHEIO_AO_FECHAR", "1"}},
       "Arquivo PCaravela não foi atualizado: Arquivo " + Pacote + ": PCaravela não foi extraído: disco cheio", true},
      {"cópia da segunda tabela na última escrita", {},
       {{"LD_PRELOAD", preload}, {"SEM_LINKS", "1"}, {"DISCO_CHEIO", "ITENS_NOVOS_ant.DB"}, {"DISCO_CHEIO_ESPACO", "4096"}},
       "Tabela ITENS_NOVOS não foi atualizada: não foi possível guardar o arquivo anterior: disco cheio", true},
      {"cópia da segunda tabela ao fechar", {},
       {{"LD_PRELOAD", preload}, {"SEM_LINKS", "1"}, {"DISCO_CHEIO", "ITENS_NOVOS_ant.DB"}, {"DISCO_CHEIO_AO_FECHAR", "1"}},
       "Tabela ITENS_NOVOS não foi atualizada: não foi possível guardar o arquivo anterior: disco cheio", true},
      {"registro da troca", {}, {{"LD_PRELOAD", preload}, {"DISCO_CHEIO", ".PRenova-troca"}},
       "Não foi possível gravar o registro da troca " + dados() + ".PRenova-troca: disco cheio", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    recomeca();
    QFile::remove(pasta() + "PCaravela.OLD");
    QDir(pasta()).mkpath("LEIAME");
    mensagensNaLoja(3);
    {
      Database banco(dados());
      banco.addPassword(SenhaSessao());
      insere(banco, "ITENS_NOVOS", {{{"CODIGO_DA_ENT_COMERCIAL_2", Loja}, {"CODIGO_DO_PRODUTO", 123456}}});
    }
    const QByteArray antigo(12000, 'a'), novo(12000, 'n');
    grava(pasta() + "PCaravela", antigo);
    grava(noPacote("PCaravela"), novo);
    grava(noPacote("LEIAME"), "leia-me");
    tabelaNoPacote(mensagensComCampoNovo());
    tabelaNoPacote(*TabelaDoModelo("ITENS_NOVOS"));
    const QMap<QString, QString> antes = retrato(dados());
    const QString zip = pacote(QStringList{"cabeçalho", "PCaravela=" + programasWindows()} + c.linhas +
                               QStringList{"", "[TABELAS]", Mensagens + "=UPDATE", "ITENS_NOVOS=SUBSTITUI"});

    const auto renova = iniciaRenova(zip, c.ambiente);
    ASSERT_TRUE(renova->waitForFinished(120000));
    const QStringList log = this->log();
    EXPECT_EQ(QString::fromUtf8(renova->readAllStandardOutput()),
              "Atualização de versão: " + QString(c.mantido ? FalhaPorDiscoCheio : Falha).replace('\r', ' ') + "\n")
        << log.join('\n').toStdString();
    const QStringList falhas = log.filter(QRegularExpression("^" + QRegularExpression::escape(c.falha)));
    EXPECT_EQ(falhas.size(), 1) << log.join('\n').toStdString();
    EXPECT_EQ(retrato(dados()), antes);
    EXPECT_EQ(linhasDaTabela("ITENS_NOVOS"), 1);
    EXPECT_EQ(le(pasta() + "PCaravela"), antigo);
    EXPECT_FALSE(existe("PCaravela.OLD"));
    EXPECT_EQ(log.filter(" atualizado, SHA-256 ").size(), 0);
    EXPECT_EQ(preparos(dados()), QStringList{});
    EXPECT_EQ(preparos(pasta()), QStringList{});
    EXPECT_EQ(QFile::exists(zip), c.mantido);
    EXPECT_EQ(rejeitados(), c.mantido ? QStringList{} : QStringList{Pacote});
    if (c.mantido)
      EXPECT_TRUE(log.contains("Pacote " + Pacote + " mantido para uma nova tentativa: disco cheio"));
    else
      EXPECT_EQ(log.filter("Pacote " + Pacote + " rejeitado (" + falhas.value(0) + ")").size(), 1);
    QFile::remove(zip);
  }
}

// A swap that still fails midway (the second table's new file refused its name) puts back every
// table and program file of the run.
TEST_F(Atualizacao, TrocaQueFalhaNoMeioDesfazTudo) {
  ASSERT_TRUE(QFile::copy(PROGRAM_FOLDER "/PRenova", pasta() + "PRenova"));
  mensagensNaLoja(3);
  grava(pasta() + "PCaravela", "versão 4.0.7.0");
  grava(noPacote("PCaravela"), "versão 4.0.7.1");
  tabelaNoPacote(mensagensComCampoNovo());
  tabelaNoPacote(*TabelaDoModelo("ITENS_NOVOS"));
  const QMap<QString, QString> antes = retrato(dados());
  const QString zip = pacote({"cabeçalho", "PCaravela=" + programasWindows(), "", "[TABELAS]", Mensagens + "=UPDATE",
                              "ITENS_NOVOS=UPDATE"});
  const auto renova =
      iniciaRenova(zip, {{"LD_PRELOAD", FALHAS_DE_ARQUIVO}, {"RECUSA_ESCRITA", "EACCES:" + dados() + "ITENS_NOVOS.DB"}});
  ASSERT_TRUE(renova->waitForFinished(120000));
  const QStringList log = this->log();
  EXPECT_EQ(QString::fromUtf8(renova->readAllStandardOutput()), "Atualização de versão: " + QString(Falha).replace('\r', ' ') + "\n")
      << log.join('\n').toStdString();
  EXPECT_EQ(log.filter(QRegularExpression("^Tabela ITENS_NOVOS não foi atualizada: ")).size(), 1);
  EXPECT_TRUE(log.contains("Tabela " + Mensagens + " voltou à versão anterior"));
  EXPECT_TRUE(log.contains("Arquivo " + pasta() + "PCaravela voltou à versão anterior"));
  EXPECT_EQ(retrato(dados()), antes);
  EXPECT_EQ(le(pasta() + "PCaravela"), "versão 4.0.7.0");
  EXPECT_EQ(preparos(dados()), QStringList{});
  EXPECT_EQ(rejeitados(), QStringList{Pacote});
}

// A swap that a run of another package left cut short is dropped, not finished: the table keeps
// its old file live rather than take the version of a package that is gone.
TEST_F(Atualizacao, TrocaInterrompidaDeOutroPacoteEDesfeita) {
  ASSERT_TRUE(QFile::copy(PROGRAM_FOLDER "/PRenova", pasta() + "PRenova"));
  mensagensNaLoja(3);
  tabelaNoPacote(mensagensComCampoNovo());
  const QString zip4071 = pacote({"cabeçalho", "", "[TABELAS]", Mensagens + "=UPDATE"});
  ASSERT_TRUE(caiNaChamada(zip4071, "rename:antes:Dados/" + Mensagens + ".DB"));
  ASSERT_TRUE(QFile::exists(dados() + ".PRenova-troca"));
  QFile::remove(zip4071);
  QFile::remove(noPacote(Mensagens + ".DB"));
  grava(noPacote("LEIAME.TXT"), "leia-me");
  const QString zip4072 = pacote({"cabeçalho", "LEIAME.TXT=" + dadosWindows()}, "40_CAX00000000000000-0000004072.ZIP");

  EXPECT_TRUE(executa(zip4072)) << log().join('\n').toStdString();
  EXPECT_EQ(le(dados() + "LEIAME.TXT"), "leia-me");
  const QStringList log = this->log();
  EXPECT_TRUE(log.contains("Troca interrompida em uma atualização anterior desfeita: era do pacote " + Pacote))
      << log.join('\n').toStdString();
  EXPECT_EQ(log.filter("concluída").size(), 0);
  EXPECT_FALSE(QFile::exists(dados() + ".PRenova-troca"));
  EXPECT_EQ(preparos(dados()), QStringList{});
  Database banco(dados());
  banco.addPassword(SenhaSessao());
  Table t(banco, Mensagens);
  t.open();
  EXPECT_FALSE(t.findField("LIDA"));
  EXPECT_EQ(t.recordCount(), 3);
}

// Folders the run cannot write (a read-only file system, a data folder the user may not write)
// are found before anything changes: no box but the final one, which tells the true reason, and
// the reasons the log cannot take go to standard error.
TEST_F(Atualizacao, PastaQueNaoAceitaGravacaoNaoMudaNada) {
  ASSERT_TRUE(QFile::copy(PROGRAM_FOLDER "/PRenova", pasta() + "PRenova"));
  mensagensNaLoja(3);
  grava(pasta() + "PCaravela", "versão 4.0.7.0");
  grava(noPacote("PCaravela"), "versão 4.0.7.1");
  tabelaNoPacote(mensagensComCampoNovo());
  const QString zip = pacote({"cabeçalho", "PCaravela=" + programasWindows(), "", "[TABELAS]", Mensagens + "=UPDATE"});
  const struct {
    const char* nome;
    QString recusa;
    bool pacoteRejeitado;
  } casos[] = {
      {"sistema de arquivos somente leitura", "EROFS:" + pasta(), false},
      {"pasta de dados sem permissão", "EACCES:" + dados(), true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const QMap<QString, QString> antes = retrato(dados());
    const auto renova = iniciaRenova(zip, {{"LD_PRELOAD", FALHAS_DE_ARQUIVO}, {"RECUSA_ESCRITA", c.recusa}});
    ASSERT_TRUE(renova->waitForFinished(120000));
    const QString saida = QString::fromUtf8(renova->readAllStandardOutput());
    EXPECT_TRUE(QRegularExpression("^Atualização de versão: A atualização não foi concluída e nada foi alterado\\. Não é possível gravar na pasta " +
                                   QRegularExpression::escape(dados()) + " \\(.+\\)\\. O sistema será reiniciado\n$")
                    .match(saida)
                    .hasMatch())
        << saida.toStdString();
    EXPECT_TRUE(QString::fromUtf8(renova->readAllStandardError()).contains("PRenova: Não é possível gravar na pasta " + dados()));
    EXPECT_EQ(retrato(dados()), antes);
    EXPECT_EQ(le(pasta() + "PCaravela"), "versão 4.0.7.0");
    EXPECT_EQ(QFile::exists(zip), !c.pacoteRejeitado);
  }
}

// A full disk is logged with its cause; the table keeps its rows and the package stays for a retry.
TEST_F(Atualizacao, DiscoCheioNoLogComACausa) {
  ASSERT_TRUE(QFile::copy(PROGRAM_FOLDER "/PRenova", pasta() + "PRenova"));
  mensagensNaLoja(3);
  tabelaNoPacote(mensagensComCampoNovo());
  const QMap<QString, QString> antes = retrato(dados());
  const QString zip = pacote({"cabeçalho", "", "[TABELAS]", Mensagens + "=UPDATE"});
  const auto renova = iniciaRenova(zip, {{"LD_PRELOAD", FALHAS_DE_ARQUIVO}, {"DISCO_CHEIO", Mensagens + ".DB-journal"}});
  ASSERT_TRUE(renova->waitForFinished(120000));
  EXPECT_EQ(QString::fromUtf8(renova->readAllStandardOutput()),
            "Atualização de versão: " + QString(FalhaPorDiscoCheio).replace('\r', ' ') + "\n");
  const QStringList log = this->log();
  EXPECT_EQ(log.filter(QRegularExpression("^Tabela " + Mensagens + " não foi atualizada: .*database or disk is full \\(disco cheio\\)$")).size(), 1)
      << log.join('\n').toStdString();
  EXPECT_EQ(retrato(dados()), antes);
  EXPECT_EQ(linhasDaTabela(Mensagens), 3);
  EXPECT_EQ(rejeitados(), QStringList{});
  EXPECT_TRUE(QFile::exists(zip));
}
// Between two runs a row goes into a table already swapped and one into a carried table not swapped
// yet: the swap is finished, the second table prepared afresh with its rows as they are, and both
// rows stay.
TEST_F(Atualizacao, LinhasGravadasAntesEDepoisDaTrocaFicamTodas) {
  ASSERT_TRUE(QFile::copy(PROGRAM_FOLDER "/PRenova", pasta() + "PRenova"));
  mensagensNaLoja(3);
  const auto itemNovo = [&](int produto) {
    Database banco(dados());
    banco.addPassword(SenhaSessao());
    insere(banco, "ITENS_NOVOS", {{{"CODIGO_DA_ENT_COMERCIAL_2", Loja}, {"CODIGO_DO_PRODUTO", produto}}});
  };
  itemNovo(123456);
  tabelaNoPacote(mensagensComCampoNovo());
  DefinicaoTabela itens = *TabelaDoModelo("ITENS_NOVOS");
  itens.campos << DefinicaoCampo{"LIDA", TipoCampo::Logico, 0, false};
  tabelaNoPacote(itens);
  const QString zip = pacote({"cabeçalho", "", "[TABELAS]", Mensagens + "=UPDATE", "ITENS_NOVOS=UPDATE"});
  ASSERT_TRUE(caiNaChamada(zip, "rename:depois:Dados/" + Mensagens + ".DB"));
  mensagensNaLoja(1, 3);
  itemNovo(654321);

  EXPECT_TRUE(executa(zip)) << log().join('\n').toStdString();
  EXPECT_EQ(mensagemFinal(), "Atualização de versão: " + Sucesso);
  EXPECT_TRUE(log().contains("Troca interrompida em uma atualização anterior concluída: uma tabela foi gravada depois da troca"));
  Database banco(dados());
  banco.addPassword(SenhaSessao());
  for (const auto& [tabela, linhas] : {std::pair{Mensagens, 4}, std::pair{QString("ITENS_NOVOS"), 2}}) {
    SCOPED_TRACE(tabela.toStdString());
    Table t(banco, tabela);
    t.open();
    EXPECT_TRUE(t.findField("LIDA"));
    EXPECT_EQ(t.recordCount(), linhas);
  }
  EXPECT_FALSE(QFile::exists(dados() + ".PRenova-troca"));
  EXPECT_EQ(preparos(dados()), QStringList{});
}

// The record of a swap that a kill left after the first table took its new file: two program
// files (one replaced, one new) and two tables (one carried, one replaced outright) of this package.
class RegistroDeTroca : public Atualizacao {
 protected:
  void SetUp() override {
    Atualizacao::SetUp();
    ASSERT_TRUE(QFile::copy(PROGRAM_FOLDER "/PRenova", pasta() + "PRenova"));
    mensagensNaLoja(3);
    {
      Database banco(dados());
      banco.addPassword(SenhaSessao());
      insere(banco, "ITENS_NOVOS", {{{"CODIGO_DA_ENT_COMERCIAL_2", Loja}, {"CODIGO_DO_PRODUTO", 123456}}});
    }
    grava(pasta() + "Novidades.txt", "versão 4.0.7.0");
    grava(noPacote("Novidades.txt"), "versão 4.0.7.1");
    grava(noPacote("Leiame.txt"), "versão 4.0.7.1");
    tabelaNoPacote(mensagensComCampoNovo());
    DefinicaoTabela itens = *TabelaDoModelo("ITENS_NOVOS");
    itens.campos << DefinicaoCampo{"LIDA", TipoCampo::Logico, 0, false};
    tabelaNoPacote(itens);
    zip = pacote({"cabeçalho", "Novidades.txt=" + programasWindows(), "Leiame.txt=" + programasWindows(), "", "[TABELAS]",
                  Mensagens + "=UPDATE", "ITENS_NOVOS=SUBSTITUI"});
  }

  void caiAposATabela() {
    ASSERT_TRUE(caiNaChamada(zip, "rename:depois:Dados/" + Mensagens + ".DB"));
    ASSERT_TRUE(QFile::exists(registro()));
  }

  QString registro() const { return RegistroDaTroca(dados()); }

  // Which version each file of the update is of: "nova", "velha", or "ausente".
  QStringList versoes() {
    QStringList v;
    for (const char* programa : {"Novidades.txt", "Leiame.txt"})
      v << (!existe(programa) ? "ausente" : le(pasta() + programa) == "versão 4.0.7.1" ? "nova" : "velha");
    Database banco(dados());
    banco.addPassword(SenhaSessao());
    for (const QString& tabela : {Mensagens, QString("ITENS_NOVOS")}) {
      Table t(banco, tabela);
      t.open();
      v << (t.findField("LIDA") ? "nova" : "velha");
    }
    return v;
  }

  QString zip;
};

// A record that names anything outside the program and data folders, a table twice, or a table
// that was there as one that was not, is followed in nothing: no file anywhere changes, the record
// and the package stay for whoever looks into them, and the updater and the desk say so.
TEST_F(RegistroDeTroca, RegistroHostilNaoMexeEmNada) {
  caiAposATabela();
  const QByteArray real = le(registro());
  const QTemporaryDir fora;
  grava(fora.filePath("alvo"), "fora");
  grava(fora.filePath(Pacote), "pacote de fora");
  // The desk as the updater would restart it: a restart on a damaged record would only hand it over again.
  const QString desk = fora.filePath("PCaravela");
  grava(desk, ("#!/bin/sh\necho > " + fora.filePath("reiniciado") + "\n").toUtf8());
  QFile::setPermissions(desk, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QString preparo = QDir(dados()).entryList({".PRenova-*"}, QDir::Dirs | QDir::Hidden).value(0);
  const auto troca = [&](const QString& de, const QString& para) {
    return [=](QByteArray r) { return QString::fromUtf8(r).replace(de, para).toUtf8(); };
  };
  const QString linhaTabela = QString::fromUtf8(real).split('\n').filter(QRegularExpression("^T\t" + Mensagens)).value(0);
  const QString relativoFora = "../" + QDir(fora.path()).dirName();
  const struct {
    const char* nome;
    std::function<QByteArray(QByteArray)> muda;
    bool desk;  // the desk tells it itself, without starting the updater
  } casos[] = {
      {"pacote fora", troca(trabalho() + Pacote, fora.filePath(Pacote)), true},
      {"pacote com ..", troca(trabalho() + Pacote, trabalho() + "../" + relativoFora + "/" + Pacote), true},
      {"destino com ..", troca(pasta() + "Novidades.txt\t", pasta() + relativoFora + "/alvo\t"), false},
      {"destino absoluto", troca(pasta() + "Novidades.txt\t", fora.filePath("alvo") + "\t"), false},
      {"arquivo novo fora", troca(pasta() + ".PRenova-", fora.path() + "/.PRenova-"), false},
      {"tabela que existia dada por nova", troca(linhaTabela, QString(linhaTabela).replace("\t1\t", "\t0\t")), false},
      {"tabela repetida", troca(linhaTabela, linhaTabela + "\n" + linhaTabela), false},
      {"companheiro fora", troca(linhaTabela, linhaTabela + "\t../" + relativoFora + "/alvo"), false},
      {"pasta de preparo que leva para fora",
       [&](QByteArray r) {
         QDir().rename(dados() + preparo, dados() + "preparo.guardado");
         QFile::link(fora.path(), dados() + preparo);
         return r;
       },
       false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    RespostasMensagem::limpa();
    const QByteArray hostil = c.muda(real);
    grava(registro(), hostil);
    const QMap<QString, QString> antes = retrato(pasta()), antesFora = retrato(fora.path());
    const int linhasDoLog = log().size();
    AtualizacaoVersao atualizacao({dados(), pasta() + "PCaravela.ini", zip, "0", desk});
    atualizacao.executa();
    EXPECT_FALSE(atualizacao.atualizou());
    EXPECT_EQ(mensagemFinal(), "Atualização de versão: " + TextoTrocaDanificada(dados())) << log().join('\n').toStdString();
    QThread::msleep(300);
    EXPECT_EQ(le(registro()), hostil);
    EXPECT_EQ(retrato(pasta()), antes);
    EXPECT_EQ(retrato(fora.path()), antesFora);
    EXPECT_EQ(rejeitados(), QStringList{});
    EXPECT_EQ(log().mid(linhasDoLog).filter("Registro de troca danificado, nada foi feito: " + registro()).size(), 1);
    if (c.desk) {
      RespostasMensagem::limpa();
      QFile::remove(pasta() + "PCaravela.CTL");
      QFile::remove(pasta() + "PRenova");
      TfrmPrincipal desk;
      desk.FormCreate();
      EXPECT_TRUE(desk.inicio().Encerrando());
      EXPECT_EQ(mensagemFinal(), "Atualização de versão: " + TextoTrocaDanificada(dados()));
      ASSERT_TRUE(QFile::copy(PROGRAM_FOLDER "/PRenova", pasta() + "PRenova"));
    }
    if (QFileInfo(dados() + preparo).isSymLink()) {
      QFile::remove(dados() + preparo);
      QDir().rename(dados() + "preparo.guardado", dados() + preparo);
    }
    grava(registro(), real);
  }
  EXPECT_TRUE(executa(zip)) << log().join('\n').toStdString();
  EXPECT_EQ(versoes(), QStringList({"nova", "nova", "nova", "nova"}));
  EXPECT_EQ(linhasDaTabela(Mensagens), 3);
}

// Any record the reader takes, however it was changed, names only plain names of the program and
// data folders, and its package where packages are received.
TEST_F(RegistroDeTroca, LeituraDoRegistroNuncaSaiDasPastas) {
  caiAposATabela();
  const QString real = QString::fromUtf8(le(registro()));
  const QStringList pedacos{"..", "/", "/etc/passwd", pasta() + "../x", "", ".PRenova-abc123", dados() + ".PRenova-abc123/../../x",
                            "0", "1", "\t", "\n", "T", "A", trabalho() + Pacote, pasta() + "x", dados() + "..", "//", "./"};
  std::mt19937 sorteio(4071);
  const auto ate = [&](int n) { return int(sorteio() % unsigned(n)); };
  const auto dentro = [&](const QString& caminho) {
    return (caminho.startsWith(pasta()) || caminho.startsWith(dados())) && QDir::cleanPath(caminho) == caminho.chopped(caminho.endsWith('/'));
  };
  int lidos = 0;
  for (int i = 0; i < 5000; ++i) {
    QString texto = real;
    for (int m = 0, mudancas = 1 + ate(3); m < mudancas; ++m) {
      if (ate(2) == 0) {
        QStringList campos = texto.split('\t');
        campos[ate(campos.size())] = pedacos[ate(pedacos.size())];
        texto = campos.join('\t');
      } else {
        texto.insert(ate(texto.size() + 1), pedacos[ate(pedacos.size())]);
      }
    }
    grava(registro(), texto.toUtf8());
    DiarioTroca diario(dados(), {});
    QString erro;
    if (DiarioTroca::le(dados(), diario, erro) != DiarioTroca::Leitura::Lido) continue;
    ++lidos;
    SCOPED_TRACE(texto.toStdString());
    EXPECT_TRUE(PacoteDeAtualizacao(diario.pacote()) && dentro(diario.pacote()));
    for (const TrocaDeArquivo& a : diario.arquivos())
      for (const QString& caminho : {a.destino(), a.novo(), a.guardado()}) EXPECT_TRUE(caminho.isEmpty() || dentro(caminho)) << caminho.toStdString();
    for (const TrocaDeTabela& t : diario.tabelas()) {
      EXPECT_TRUE(dentro(t.viva()) && dentro(t.pastaNova()) && t.viva().startsWith(dados()));
      for (const QString& nome : t.companheiros()) EXPECT_TRUE(dentro(dados() + nome)) << nome.toStdString();
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(lidos, 100);
}

// A swapped table that another program holds keeps the resume from ending: the user is told that
// the update will be completed, the log says which step failed, the record and the package stay,
// and the next run completes it.
TEST_F(RegistroDeTroca, TabelaPresaNaRetomadaEConcluidaDepois) {
  caiAposATabela();
  {
    Database banco(dados());
    banco.addPassword(SenhaSessao());
    Table presa(banco, Mensagens);
    presa.setExclusive(true);
    presa.open();
    const auto renova = iniciaRenova(zip);
    ASSERT_TRUE(renova->waitForFinished(120000));
    EXPECT_EQ(QString::fromUtf8(renova->readAllStandardOutput()), "Atualização de versão: " + QString(Interrompida).replace('\r', ' ') + "\n");
  }
  EXPECT_EQ(log().filter(QRegularExpression("^Troca interrompida em uma atualização anterior não pôde ser concluída: .*" + Mensagens)).size(), 1)
      << log().join('\n').toStdString();
  EXPECT_TRUE(QFile::exists(registro()));
  EXPECT_TRUE(QFile::exists(zip));
  EXPECT_EQ(rejeitados(), QStringList{});

  const auto renova = iniciaRenova(zip);
  ASSERT_TRUE(renova->waitForFinished(120000));
  EXPECT_EQ(QString::fromUtf8(renova->readAllStandardOutput()), "Atualização de versão: " + Sucesso + "\n");
  EXPECT_EQ(versoes(), QStringList({"nova", "nova", "nova", "nova"}));
  EXPECT_EQ(linhasDaTabela(Mensagens), 3);
  EXPECT_FALSE(QFile::exists(registro()));
}

// A power cut after any sync of an update, with only what was synced by then on the disk: the run
// that follows never reports done on a mix of versions; it ends with every file new and every row
// kept, or tells that nothing changed and nothing did, or that the update will be completed.
TEST_F(RegistroDeTroca, QuedaDeEnergiaNuncaDaMisturaPorConcluida) {
  QuedaDeEnergia queda(pasta());
  {
    const auto renova = iniciaRenova(zip, queda.variaveis(REGISTRA_GRAVACOES));
    ASSERT_TRUE(renova->waitForFinished(120000));
    ASSERT_EQ(QString::fromUtf8(renova->readAllStandardOutput()), "Atualização de versão: " + Sucesso + "\n");
  }
  const int sincronizacoes = queda.le();
  ASSERT_GT(sincronizacoes, 10);
  const QStringList novas{"nova", "nova", "nova", "nova"}, velhas{"velha", "ausente", "velha", "velha"};
  for (int corte = 1; corte <= sincronizacoes; ++corte) {
    SCOPED_TRACE(corte);
    FechaLog();
    queda.restaura(corte);
    for (int execucao = 0; execucao < 2; ++execucao) {
      // With neither the package nor the record there is nothing for the desk to hand over.
      if (!QFile::exists(zip) && !QFile::exists(registro())) {
        EXPECT_EQ(versoes(), novas);
        EXPECT_EQ(linhasDaTabela(Mensagens), 3);
        break;
      }
      const auto renova = iniciaRenova(zip);
      ASSERT_TRUE(renova->waitForFinished(120000));
      const QString saida = QString::fromUtf8(renova->readAllStandardOutput());
      const QStringList vistas = versoes();
      if (saida == "Atualização de versão: " + Sucesso + "\n") {
        EXPECT_EQ(vistas, novas) << log().join('\n').toStdString();
        EXPECT_EQ(linhasDaTabela(Mensagens), 3);
        break;
      }
      EXPECT_EQ(execucao, 0) << saida.toStdString();
      if (!QFile::exists(registro())) {
        EXPECT_EQ(vistas, velhas) << saida.toStdString();
        EXPECT_EQ(linhasDaTabela(Mensagens), 3);
        break;
      }
      EXPECT_EQ(saida, "Atualização de versão: " + QString(Interrompida).replace('\r', ' ') + "\n") << log().join('\n').toStdString();
    }
    if (HasFailure()) break;
  }
}

}  // namespace

// Killed before each file-system step of an update, the updater leaves no swap or one pending.
// While one is pending, and while a run holds the program folder, the installer and the structure
// tool open no table: each tells the desk's message, and hands a pending swap to the updater,
// which is not told to wait for them. The run it was handed ends the swap with every row.
TEST_F(Atualizacao, InstaladorEMolduraNaoAbremAsTabelasDeUmaAtualizacao) {
  grava(noPacote("Leiame.txt"), "versão 4.0.7.1");
  tabelaNoPacote(mensagensComCampoNovo());
  const QString zip = pacote({"cabeçalho", "Leiame.txt=" + programasWindows(), "", "[TABELAS]", Mensagens + "=UPDATE"});
  const QTemporaryDir copia;
  const QString guardado = copia.filePath("pacote.zip");
  ASSERT_TRUE(QFile::rename(zip, guardado));
  const auto programasIniciam = [&](bool ocupadas, const QString& entregue) {
    for (const QString programa : {"PSetupLojasC", "PMoldura"}) {
      SCOPED_TRACE(programa.toStdString());
      QFile::remove(pasta() + "PRenova.chamado");
      RespostasMensagem::limpa();
      const bool abriu =
          programa == "PMoldura" ? ExecucaoMoldura().inicia() : ExecucaoInstalador(pasta() + programa).inicia();
      EXPECT_EQ(abriu, !ocupadas);
      if (ocupadas) {
        EXPECT_EQ(mensagemFinal(), AguardeAtualizacao);
      }
      EXPECT_EQ(chamadoDoRenova(!entregue.isEmpty()), entregue);
    }
  };

  bool morreu = true;
  for (int passo = 1; morreu; ++passo) {
    SCOPED_TRACE(passo);
    ASSERT_LT(passo, 1000);
    recomeca();
    mensagensNaLoja(3);
    QFile::remove(zip);
    ASSERT_TRUE(QFile::copy(guardado, zip));
    poeRenova(true);
    morreu = caiNoPasso(zip, passo);
    const bool pendente = QFile::exists(dados() + ".PRenova-troca");

    poeRenova(false);
    programasIniciam(pendente, pendente ? zip + " 0" : QString());
    poeRenova(true);
    if (pendente) {
      EXPECT_TRUE(executa(zip)) << log().join('\n').toStdString();
    }
    EXPECT_EQ(linhasDaTabela(Mensagens), 3);
    if (HasFailure()) break;
  }

  const TravaTabela execucao(Atualizador(), true);
  programasIniciam(true, {});
}

// A restore asked in the session that received an update: the new desk brings the old version's
// backup back in tables of its own data model, rows kept, and the update's programs stay. Started
// while the swap is pending, or while a run holds the program folder, the desk restores nothing
// and keeps the request for the start after the swap.
TEST_F(Atualizacao, RestauracaoPedidaNaSessaoDaAtualizacao) {
  QDir().mkpath(pasta() + "Backup");
  copiaDados(pasta() + "Backup/");
  {
    DefinicaoTabela antiga = *TabelaDoModelo(Mensagens);
    antiga.campos.last().tamanho = 100;
    QFile::remove(pasta() + "Backup/" + Mensagens + ".DB");
    Database backup(pasta() + "Backup/");
    backup.addPassword(SenhaSessao());
    backup.createTable(antiga);
    insere(backup, Mensagens, {{{"CODIGO_DA_ENT_COMERCIAL_2", Loja},
                                {"DATA_DE_RECEBIMENTO", QDateTime(QDate(2026, 4, 1), QTime(9, 0))},
                                {"TEXTO", "Do backup"}}});
  }
  grava(MarcaRestauracao(), " \r\n");
  grava(pasta() + "PCaravela", "versão 4.0.7.0");
  grava(noPacote("PCaravela"), "versão 4.0.7.1");
  mensagensNaLoja(3);
  tabelaNoPacote(*TabelaDoModelo(Mensagens));
  const QString zip = pacote({"cabeçalho", "PCaravela=" + programasWindows(), "", "[TABELAS]", Mensagens + "=UPDATE"});
  poeRenova(true);
  ASSERT_TRUE(caiNaChamada(zip, "rename:antes:Dados/" + Mensagens + ".DB"));
  ASSERT_TRUE(QFile::exists(dados() + ".PRenova-troca"));
  const auto deskInicia = [&] {
    QFile::remove(pasta() + "PCaravela.CTL");
    RespostasMensagem::limpa();
    TfrmPrincipal desk;
    desk.FormCreate();
    return !desk.inicio().Encerrando();
  };

  const QMap<QString, QString> antes = retrato(dados());
  poeRenova(false);
  for (const bool emExecucao : {false, true}) {
    SCOPED_TRACE(emExecucao ? "atualizador em execução" : "troca pendente");
    QFile::remove(pasta() + "PRenova.chamado");
    TravaTabela execucao;
    if (emExecucao) execucao = TravaTabela(Atualizador(), true);
    EXPECT_FALSE(deskInicia());
    EXPECT_EQ(mensagemFinal(), AguardeAtualizacao);
    EXPECT_EQ(chamadoDoRenova(!emExecucao), emExecucao ? QString() : zip + " 0");
    EXPECT_EQ(retrato(dados()), antes);
    EXPECT_TRUE(QFile::exists(MarcaRestauracao()));
  }

  poeRenova(true);
  EXPECT_TRUE(executa(zip)) << log().join('\n').toStdString();
  EXPECT_TRUE(deskInicia());
  EXPECT_FALSE(QFile::exists(MarcaRestauracao()));
  EXPECT_EQ(le(pasta() + "PCaravela"), "versão 4.0.7.1");
  Database banco(dados());
  banco.addPassword(SenhaSessao());
  for (const DefinicaoTabela& def : ModeloDados()) EXPECT_EQ(banco.tableDefinition(def.nome), def) << def.nome.toStdString();
  Table mensagens(banco, Mensagens);
  mensagens.open();
  ASSERT_EQ(mensagens.recordCount(), 1);
  EXPECT_EQ(mensagens.fieldByName("TEXTO").asString(), "Do backup");
  EXPECT_TRUE(log().contains("Executando restauração do backup por solicitação do usuário"));
}

// The processes that run the program file, but the one given.
QList<qint64> processosDoPrograma(const QString& programa, qint64 exceto) {
  QList<qint64> ids;
  for (const QString& id : QDir("/proc").entryList(QDir::Dirs)) {
    bool numero = false;
    const qint64 pid = id.toLongLong(&numero);
    if (numero && pid != exceto && QFileInfo("/proc/" + id + "/exe").canonicalFilePath() == QFileInfo(programa).canonicalFilePath())
      ids << pid;
  }
  return ids;
}

// Killed between the program and the table swaps, the updater leaves the swap pending; the real
// desk then started hands it over and shows that an update is being applied. Nobody answers its
// box: the swap ends all the same, with every row, the box closes when the updater ends, and the
// new desk comes up (it writes its unclean-shutdown marker once its tables are open) within the
// time of a normal run.
TEST_F(Atualizacao, DeskQueEntregaATrocaNaoAPrende) {
  ASSERT_TRUE(QFile::copy(PROGRAM_FOLDER "/PCaravela", pasta() + "PCaravela"));
  ASSERT_TRUE(QFile::copy(PROGRAM_FOLDER "/PCaravela", noPacote("PCaravela")));
  mensagensNaLoja(3);
  tabelaNoPacote(mensagensComCampoNovo());
  const QString zip = pacote({"cabeçalho", "PCaravela=" + programasWindows(), "", "[TABELAS]", Mensagens + "=UPDATE"});
  poeRenova(true);
  ASSERT_TRUE(caiNaChamada(zip, "rename:antes:Dados/" + Mensagens));
  ASSERT_TRUE(QFile::exists(pasta() + "PCaravela.OLD"));
  ASSERT_TRUE(QFile::exists(dados() + ".PRenova-troca"));

  QProcess desk;
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert("QT_QPA_PLATFORM", "offscreen");
  desk.setProcessEnvironment(ambiente);
  desk.start(pasta() + "PCaravela");
  ASSERT_TRUE(desk.waitForStarted());
  QElapsedTimer relogio;
  for (relogio.start(); !QFile::exists(pasta() + "PCaravela.CTL") && relogio.elapsed() < 60000;) QThread::msleep(50);
  const qint64 segundos = relogio.elapsed() / 1000;
  const bool deskTerminou = desk.waitForFinished(5000);
  const QList<qint64> novos = processosDoPrograma(pasta() + "PCaravela", desk.processId());
  for (const qint64 id : novos) ::kill(pid_t(id), SIGKILL);
  desk.kill();
  desk.waitForFinished();

  EXPECT_TRUE(deskTerminou && desk.exitStatus() == QProcess::NormalExit && desk.exitCode() == 0);

  EXPECT_TRUE(QFile::exists(pasta() + "PCaravela.CTL")) << "o novo desk não abriu as tabelas em " << segundos << " s";
  EXPECT_EQ(novos.size(), 1) << log().join('\n').toStdString();
  EXPECT_FALSE(QFile::exists(dados() + ".PRenova-troca"));
  EXPECT_FALSE(QFile::exists(zip));
  EXPECT_EQ(linhasDaTabela(Mensagens), 3);
  Database banco(dados());
  banco.addPassword(SenhaSessao());
  EXPECT_TRUE(banco.tableDefinition(Mensagens).campos.contains(DefinicaoCampo{"LIDA", TipoCampo::Logico, 0, false}));
}
