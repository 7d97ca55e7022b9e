#pragma once
// Structure-file entries built by hand, byte by byte, to check the writer and the reader against.
#include <QByteArray>

// Length byte, characters, zeros up to the width.
QByteArray TextoEstrutura(int largura, const QByteArray& s);
QByteArray EntradaCampo(const QByteArray& nome, qint32 tamanho, int tipo, bool obrigatorio);
QByteArray EntradaIndice(const QByteArray& nome, const QByteArray& campos, int opcoes);
