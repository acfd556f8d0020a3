// Time per QR symbol for label-sized texts, ours against libqrencode in the same run, on the
// same work: level M, automatic version, modes chosen per segment, and the one fixed mask the
// system's callers get (mask 0; they never ask for automatic mask scoring). libqrencode's public
// calls score all eight masks, so they are shown apart as a reference only.

#include "services/qr_code.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

#ifdef VELTRANE_HAVE_QRENCODE
#include <qrencode.h>
// Exported by the library but not declared in its header: the symbol with one given mask, and
// its own split of a text into mode segments.
extern "C" QRcode* QRcode_encodeMask(QRinput* input, int mask);
extern "C" int Split_splitStringToQRinput(const char* string, QRinput* input, QRencodeMode hint, int casesensitive);
#endif

namespace {

QByteArray text(int which)
{
    switch (which) {
    case 0:  // a short asset code
        return "SB-2024-00017";
    case 1:  // an equipment label, about 110 bytes of UTF-8
        return QString::fromUtf8("设备编号：SB-2024-00017 设备名称：冷却塔循环水泵 安装位置：3号楼地下二层机房")
            .toUtf8();
    case 2:  // a long label
        return QString::fromUtf8("设备编号：SB-2024-00017\n设备名称：冷却塔循环水泵\n安装位置：3号楼地下二层机房\n"
                                 "管理处：滨江花园\n维保单位：华东机电设备安装有限公司\n联系电话：0551-62345678\n"
                                 "备注：每月检查一次，记录运行电流、电压、振动与噪声，发现异常立即报修。")
            .toUtf8();
    default:  // a project inspection label
        return "PRJ2024-0153|INSPECTION 3|2024-05-17|ROOF WATERPROOFING, BLOCK 7";
    }
}

const char* const kNames[] = {"short", "label", "long", "project"};

void setLabels(benchmark::State& state, const QByteArray& data, int version, int width)
{
    state.SetLabel(std::string(kNames[state.range(0)]) + " " + std::to_string(data.size()) + " bytes, version " +
                   std::to_string(version) + ", " + std::to_string(width) + " modules");
}

// What the windows call: symbol and picture.
void BM_Ours_Encode(benchmark::State& state)
{
    const QByteArray data = text(state.range(0));
    clsQRCode qr;
    for (auto _ : state) {
        QImage picture = qr.Encode(data, data.size(), 0, 2, -1);
        benchmark::DoNotOptimize(picture.constBits());
    }
    const auto symbol = qr.EncodeSymbol(data, data.size(), 0, 2, -1);
    setLabels(state, data, symbol->version, symbol->size);
}
BENCHMARK(BM_Ours_Encode)->DenseRange(0, 3);

// The module matrix alone, comparable with libqrencode's result.
void BM_Ours_Symbol(benchmark::State& state)
{
    const QByteArray data = text(state.range(0));
    clsQRCode qr;
    int version = 0;
    for (auto _ : state) {
        auto symbol = qr.EncodeSymbol(data, data.size(), 0, 2, -1);
        version = symbol->version;
        benchmark::DoNotOptimize(symbol->modules.cells.data());
    }
    setLabels(state, data, version, clsQRCode::SymbolSize(version));
}
BENCHMARK(BM_Ours_Symbol)->DenseRange(0, 3);

#ifdef VELTRANE_HAVE_QRENCODE
// Times one libqrencode call making a symbol of the label text.
template <class Encode>
void runLibqrencode(benchmark::State& state, Encode encode)
{
    const QByteArray data = text(state.range(0));
    int version = 0;
    int width = 0;
    for (auto _ : state) {
        QRcode* code = encode(data);
        version = code->version;
        width = code->width;
        benchmark::DoNotOptimize(code->data);
        QRcode_free(code);
    }
    setLabels(state, data, version, width);
}

// The mask 0 symbol of an input, as ours makes it: no scoring.
QRcode* withMaskZero(QRinput* input)
{
    QRcode* code = QRcode_encodeMask(input, 0);
    QRinput_free(input);
    return code;
}

// Like for like with BM_Ours_Symbol: segments chosen by mode, mask 0 applied.
void BM_Libqrencode_FixedMask(benchmark::State& state)
{
    runLibqrencode(state, [](const QByteArray& data) {
        QRinput* input = QRinput_new2(0, QR_ECLEVEL_M);
        Split_splitStringToQRinput(data.constData(), input, QR_MODE_8, 1);
        return withMaskZero(input);
    });
}
BENCHMARK(BM_Libqrencode_FixedMask)->DenseRange(0, 3);

// The same with the whole text as one byte segment.
void BM_Libqrencode_FixedMaskBytes(benchmark::State& state)
{
    runLibqrencode(state, [](const QByteArray& data) {
        QRinput* input = QRinput_new2(0, QR_ECLEVEL_M);
        QRinput_append(input, QR_MODE_8, data.size(), reinterpret_cast<const unsigned char*>(data.constData()));
        return withMaskZero(input);
    });
}
BENCHMARK(BM_Libqrencode_FixedMaskBytes)->DenseRange(0, 3);

// Reference only: the public calls below also score the eight masks, work ours never does.
void BM_Libqrencode_Data(benchmark::State& state)
{
    runLibqrencode(state, [](const QByteArray& data) {
        return QRcode_encodeData(data.size(), reinterpret_cast<const unsigned char*>(data.constData()), 0, QR_ECLEVEL_M);
    });
}
BENCHMARK(BM_Libqrencode_Data)->DenseRange(0, 3);

// With its own choice of modes, as ours makes one.
void BM_Libqrencode_String(benchmark::State& state)
{
    runLibqrencode(state, [](const QByteArray& data) { return QRcode_encodeString(data.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1); });
}
BENCHMARK(BM_Libqrencode_String)->DenseRange(0, 3);
#endif

} // namespace

BENCHMARK_MAIN();
