#pragma once
// The registration file that tells the distributor of a new installation: "key=value" lines in a
// fixed order, Windows-1252, CR LF after every line.
#include <QDateTime>
#include <QString>
#include <QStringList>

struct DadosNotificacao {
  QString codigo;         // the store code as the store table gives it as text
  QString tipoUsuario;    // the installer's edition letter
  QString email;
  QString telefone;       // as the telephone edit shows it, with its literals
  QString identificacao;  // the tax number
  bool adsl = false;
  QString parametrosDiscagem, proxy, proxyPorta, proxyUser, proxySenha, proxyTipo;
  bool ftpPassivo = false;
  QString computadorNome, computadorUsuario;
  QDateTime dataInstalacao;
  QString organizacaoRegistrada;  // organisation and owner joined by ESC
  bool grupoEconomico = false;
  QString versao;                 // dotted
};

// "CIO0000000" + the store code in 7 digits + ".TXT".
QString NomeNotificacao(qint64 loja);

// The 21 lines. A value never adds a line: its CR and LF are dropped.
QStringList LinhasNotificacao(const DadosNotificacao& dados);

// The edition letter: the 12th character of the installer's file name ("C" for PSetupLojasC).
QString EdicaoDoPrograma(const QString& programa);

// The name of the user running the installer (at most 255 characters).
QString UsuarioComputador();
// The registered organisation and owner of the system joined by ESC; empty when the system keeps
// none, as here, where no such record exists.
QString OrganizacaoRegistrada();
