/*
 * Prepares a desk program folder for package import. The constructor makes the work folder
 * "Arquivos", opens the database on the data folder with the session password, binds the log and
 * marks the database as sound. Packages come from the generator script (gera) or are written and
 * zipped here (pacote). importa runs one ImportacaoPacotes pass over the work folder, reporting to
 * the progress window's widgets and collecting changes in alteracoes.
 */
#include "tests/support/PastaImportacao.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include "core/AcessoBanco.h"
#include "core/Pacotes.h"
#include "core/Programa.h"

PastaImportacao::PastaImportacao() : banco_(std::make_unique<Database>(dados())) {
  QDir(pasta()).mkdir(QStringLiteral("Arquivos"));
  banco_->addPassword(SenhaSessao());
  AbreLog(*banco_);
  BancoDadosOK = true;
}

PastaImportacao::~PastaImportacao() {
  // The log is closed before the database it is bound to is destroyed.
  FechaLog();
  banco_.reset();
  QDir::setCurrent(QDir::tempPath());  // the driver leaves the work folder current
}

QJsonObject PastaImportacao::gera(const QStringList& argumentos) {
  QProcess gerador;
  gerador.start(
      QStringLiteral("/usr/bin/python3"),
      QStringList{QStringLiteral(SOURCE_DIR "/tools/gerador/gera_pacotes.py"), QStringLiteral("--pasta"), trabalho()} +
          argumentos);
  const bool terminou = gerador.waitForFinished(-1);
  EXPECT_TRUE(terminou && gerador.exitCode() == 0) << gerador.readAllStandardError().toStdString();
  // Only the first entry of the "pacotes" array is returned; output that is not JSON gives an
  // empty object.
  return QJsonDocument::fromJson(gerador.readAllStandardOutput())[QStringLiteral("pacotes")][0].toObject();
}

void PastaImportacao::pacote(const QString& nome, const QByteArray& texto, const QDateTime& quando) {
  // The last four characters of the name are replaced: "P001.ZIP" gives "P001.TXT".
  const QString txt = nome.left(nome.size() - 4) + QStringLiteral(".TXT");
  QFile arquivo(trabalho() + txt);
  ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
  arquivo.write(texto);
  arquivo.flush();
  // The time is set after flush, so the buffered data is on disk before it and no later write
  // moves the modification time.
  if (quando.isValid()) {
    ASSERT_TRUE(arquivo.setFileTime(quando, QFileDevice::FileModificationTime));
  }
  arquivo.close();
  // An empty string from CompactaArquivo means success. The loose TXT is then removed, so only the
  // package stays.
  ASSERT_EQ(CompactaArquivo(txt, trabalho()), QString());
  QFile::remove(trabalho() + txt);
}

QByteArray PastaImportacao::conteudo(const QString& pacote) const {
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"),
              {QStringLiteral("-p"), QStringLiteral("-P"), SenhaArquivo({}), trabalho() + pacote});
  EXPECT_TRUE(unzip.waitForFinished(-1) && unzip.exitCode() == 0) << pacote.toStdString();
  return unzip.readAllStandardOutput();
}

QString PastaImportacao::importa(const QString& tipo, const RotinaImportacao& rotina, EdicaoImportacao edicao) {
  ImportacaoPacotes importacao(trabalho(), *banco_, *progresso.ProgressBar1, *progresso.lblTitulo, *progresso.lblStatus,
                               alteracoes, edicao);
  importacao.defineRotina(tipo, rotina);
  return importacao.executa();
}

QStringList PastaImportacao::arquivos() const { return QDir(trabalho()).entryList(QDir::Files, QDir::Name); }

QStringList PastaImportacao::rejeitados() const {
  return QDir(pasta() + QStringLiteral("Rejeitados")).entryList(QDir::Files, QDir::Name);
}
