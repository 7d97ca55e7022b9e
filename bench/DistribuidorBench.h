#pragma once
// The sample distributor on a free loopback port, serving the folder "ftp" of the program folder
// with no packages of its own, and the settings that point the session at it; stopped with the
// bench.
#include <QProcess>
#include <QTcpServer>

#include "core/AcessoBanco.h"
#include "core/ArquivoIni.h"
#include "core/Programa.h"
#include "core/db/Database.h"
#include "core/db/Table.h"

// The session reaches the distributor on a dedicated line, in passive mode.
inline void ConectaPorLinhaDedicada(Database& banco) {
  Table parametros(banco, QStringLiteral("PARAMETROS_DO_SISTEMA"));
  parametros.open();
  parametros.isEmpty() ? parametros.append() : parametros.edit();
  parametros.fieldByName(QStringLiteral("TIPO_DE_CONEXAO")).setAsString(QStringLiteral("A"));
  parametros.fieldByName(QStringLiteral("FTP_PASSIVO")).setAsBoolean(true);
  parametros.post();
  SalvaTabela(parametros);
}

class DistribuidorBench {
 public:
  DistribuidorBench() : porta_(portaLivre()) {
    servidor_.setProcessChannelMode(QProcess::MergedChannels);
    servidor_.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(SOURCE_DIR "/tools/distribuidor/distribuidor.py"), QStringLiteral("--pasta"),
                     PastaPrograma() + QStringLiteral("ftp"), QStringLiteral("--porta"), QString::number(porta_),
                     QStringLiteral("--sem-pacotes")});
    QByteArray saida;
    while (!saida.contains("Distribuidora de exemplo em") && servidor_.waitForReadyRead(30000))
      saida += servidor_.readAll();
    ArquivoIni ini;
    ini.defineValor(QStringLiteral("Distribuidor"), QStringLiteral("Servidor"), QStringLiteral("127.0.0.1"));
    ini.defineValor(QStringLiteral("Distribuidor"), QStringLiteral("Porta"), QString::number(porta_));
    ini.grava(PastaPrograma() + QStringLiteral("e-Norva.ini"));
  }
  ~DistribuidorBench() {
    servidor_.kill();
    servidor_.waitForFinished();
  }
  int porta() const { return porta_; }

 private:
  static int portaLivre() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
  }

  int porta_;
  QProcess servidor_;
};
