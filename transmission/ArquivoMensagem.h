#pragma once
// The file of a message to the distributor: five key=value lines, zipped with the package
// password.
#include <QString>

struct MensagemEnvio {
  QString loja;  // 7 digits
  QString tipo, contato, texto, retornoPorEmail;
};

// Writes the message file into Pasta, zips it and deletes the text file. NomeArquivo receives
// the ZIP's name (no folder), or stays empty when anything failed.
void SalvaMensagem(const QString& Pasta, const MensagemEnvio& mensagem, QString& NomeArquivo);
