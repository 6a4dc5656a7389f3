#!/usr/bin/env python3
"""Writes the small seed corpus of each fuzz target into corpus/<target>/.

The inputs follow each target's layout (see the comment at the top of its source): strings
are FuzzedDataProvider's random-length strings (a backslash doubled, a backslash and another
byte ending the string), integers are taken from the end of the input.
"""
import base64
import hashlib
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def string(b: bytes) -> bytes:
    return b.replace(b"\\", b"\\\\") + b"\\;"


def picture(size: int, seed: int = 7) -> bytearray:
    out = bytearray()
    x = seed
    for _ in range(size):
        x = (x * 1103515245 + 12345) & 0xFFFFFFFF
        out.append(x >> 24)
    return out


def hide(pic: bytearray, password: bytes, lines, depth=None, count=None) -> bytearray:
    """The record as the program writes it; `count` may lie about the text's length."""
    body = b"".join(l + b"\r" for l in lines) + b"\0"
    total = len(body) if count is None else count
    L = len(password)
    if depth is None:
        depth = 8 * (L + len(body) + 5) // (len(pic) - 94) + 1
    assert 1 <= depth <= 8, depth
    pic = bytearray(pic)
    pos = [54, 0]  # byte offset, bit index

    def put(value: int, key: int, d: int):
        v = value ^ key
        for i in range(8):
            if pos[0] < len(pic):
                bit = (v >> i) & 1
                pic[pos[0]] = (pic[pos[0]] & ~(1 << pos[1]) & 0xFF) | (bit << pos[1])
            pos[1] += 1
            if pos[1] == d:
                pos[1] = 0
                pos[0] += 1

    for c in b"QZMR":
        put(c, 0, 1)
    put(depth, 0, 1)
    put(L % 256, password[0] if L else 0, depth)
    index = 2

    def key():
        nonlocal index
        k = password[index - 1] if index <= L else 0
        index += 1
        if index > L:
            index = 1
        return k

    fields = list(struct.pack("<I", total & 0xFFFFFFFF)) + list(reversed(password)) + list(body)
    for value in fields:
        put(value, key(), depth)
    return pic


def write(target: str, name: str, data: bytes):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def record_reader():
    t = "fuzz_record_reader"
    lines = [b"\xcf\xf0\xe8\xe2\xe5\xf2", b"", b"second line"]
    write(t, "depth1", string(b"key") + hide(picture(400), b"key", lines))
    write(t, "depth3", string(b"pw") + hide(picture(180), b"pw", lines, depth=3))
    write(t, "depth8", string(b"k") + hide(picture(130), b"k", lines, depth=8))
    write(t, "count_too_large",
          string(b"abc") + hide(picture(300), b"abc", lines, count=0xFFFFFFF0))
    write(t, "count_zero", string(b"abc") + hide(picture(300), b"abc", lines, count=0))
    write(t, "cut_short", string(b"key") + hide(picture(400), b"key", lines)[:200])
    write(t, "wrong_password", string(b"xyz") + hide(picture(400), b"key", lines))
    # Another last character slips through the echo (it is scrambled with itself), so the body
    # is read with the wrong key.
    write(t, "echo_collision", string(b"kez") + hide(picture(400), b"key", lines))
    write(t, "not_a_record", string(b"key") + picture(200))
    write(t, "header_only", string(b"x") + bytes(54))


def roundtrip():
    t = "fuzz_roundtrip"

    def seed(pw, text, size_selector, flags, fill=12345):
        return string(pw) + text + struct.pack("<I", fill) + struct.pack("<I", size_selector) + \
            bytes([flags])

    write(t, "fits_depth1", seed(b"secret", b"one\ntwo\n\nthree", 5000, 0))
    write(t, "asks_depth5", seed(b"pw", b"\xe0\xe1\xe2 text\nline", 130, 1))
    write(t, "backs_out", seed(b"pw", b"\xe0\xe1\xe2 text\nline", 130, 0))
    write(t, "too_small", seed(b"pw", b"some text", 60, 1))
    write(t, "empty_password", seed(b"", b"a", 167, 1))
    write(t, "long_password", seed(bytes(range(1, 256)).replace(b"\\", b"/"), b"x\ny", 9000, 1))


def settings_reader():
    t = "fuzz_settings_reader"
    ini = b"[FORM]\r\nLEFT=120\r\nNAME=Courier New\r\n\r\n[FONT]\r\nBOLD=True\r\n"
    write(t, "found", string(b"Form") + string(b"Left") + ini + bytes([1]))
    write(t, "blanks", string(b"form") + string(b" name ") +
          b"  [form]  \r\n  name = a=b \r\n" + bytes([1]))
    write(t, "backup_only", string(b"Font") + string(b"Bold") + ini + bytes([2]))
    write(t, "both", string(b"Font") + string(b"Bold") + ini + bytes([3]))
    write(t, "lf_only", string(b"Form") + string(b"Left") + b"[FORM]\nLEFT=1\n" + bytes([1]))
    write(t, "ctrl_z", string(b"Form") + string(b"Left") + b"[FORM]\r\n\x1aLEFT=1\r\n" +
          bytes([1]))


def settings_writer():
    t = "fuzz_settings_writer"
    ini = b"[FORM]\r\nLEFT=120\r\nTOP=5\r\n\r\n[FONT]\r\nBOLD=True\r\n"
    w = lambda s, k, v, content, where: string(s) + string(k) + string(v) + content + \
        bytes([where])
    write(t, "new_file", w(b"Form", b"Left", b"120", b"", 0))
    write(t, "replace", w(b"Form", b"Top", b" 7 ", ini, 1))
    write(t, "before_next", w(b"Form", b"Width", b"640", ini, 1))
    write(t, "new_section", w(b"Window", b"State", b"max", ini, 1))
    write(t, "append_last", w(b"Font", b"Name", b"Courier New", ini, 1))
    write(t, "empty_file", w(b"Form", b"Left", b"1", b"", 1))
    write(t, "backup_only", w(b"Font", b"Bold", b"False", ini, 2))
    write(t, "untrimmed", w(b"form", b"left", b"x", b"  [form] \r\n left = 1 \r\n\n", 1))


def bmp(header=40, width=8, height=4, bits=24, compression=0, colours=0, entry=4, data=None,
        masks=b"", size=None, space=b"BGRs"):
    """A BMP's headers and its bytes, the figures as the headers give them."""
    table = colours or (1 << bits if bits <= 8 else 0)
    offset = 14 + header + len(masks if header == 40 else b"") + table * entry
    row = (width * bits + 31) // 32 * 4
    body = data if data is not None else picture(row * abs(height))
    total = offset + len(body) if size is None else size
    if header == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", header, width, height, 1, bits, compression, len(body),
                           2835, 2835, colours, 0)
        info += masks if header > 40 else b""
        if header >= 108:
            info += space
        info = info.ljust(header, b"\0")
        if header == 40:
            info += masks
    out = b"BM" + struct.pack("<IHHI", total, 0, 0, offset) + info
    out += bytes(picture(table * entry, 3)) + bytes(body)
    return out[:total]


def picture_format():
    t = "fuzz_picture_format"
    masks = struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
    write(t, "classic", bmp())
    write(t, "v5", bmp(header=124))
    write(t, "v5_masks", bmp(header=124, bits=32, compression=3, masks=masks))
    write(t, "masks_565", bmp(bits=16, compression=3, masks=struct.pack("<III", 0xF800, 0x7E0, 0x1F)))
    write(t, "palette8", bmp(bits=8))
    write(t, "rle8", bmp(bits=8, compression=1, data=b"\x04\x01\x00\x00\x00\x01"))
    write(t, "os2", bmp(header=12, bits=8, entry=3))
    write(t, "cut_short", bmp()[:80])
    write(t, "png", b"\x89PNG\r\n\x1a\n" + bytes(picture(100)))


def plain_carrier(payload: bytes) -> bytes:
    """A plain file's carrier as the record's body holds it, each line ended by 13."""
    marker = b"ZORVEL FILE 1"
    body = b"ZRVC" + bytes([1, 3]) + struct.pack("<Q", len(payload)) + payload
    body += hashlib.blake2b(marker + body, digest_size=32).digest()
    b64 = base64.b64encode(body)
    lines = [marker] + [b64[i:i + 76] for i in range(0, len(b64), 76)]
    return b"".join(l + b"\r" for l in lines)


def carrier():
    t = "fuzz_carrier"
    read, sealed_text, sealed_file, plain_file = 0, 1, 3, 5
    write(t, "plain_file", string(b"") + plain_carrier(b"key file\0\1" * 9) + bytes([read]))
    write(t, "ordinary_text", string(b"pw") + b"first line\rsecond\r" + bytes([read]))
    write(t, "marker_over_a_word", string(b"pw") + b"ZORVEL SEALED TEXT 1\rhello\r" +
          bytes([read]))
    write(t, "later_version", string(b"pw") + b"ZORVEL SEALED TEXT 2\r" + b"A" * 76 + b"\r" +
          bytes([read]))
    write(t, "seal_text", string(b"secret") + string(b"line one\n\nline two") +
          bytes([sealed_text]))
    write(t, "seal_text_changed", string(b"secret") + string(b"line one") + b"\x01\x20\x00" +
          bytes([sealed_text]))
    write(t, "seal_file", string(b"secret") + string(bytes(range(1, 40))) + bytes([sealed_file]))
    write(t, "wrap_file", string(b"") + string(b"abc") + b"\x80\x05\x00" + bytes([plain_file]))
    write(t, "empty_password", string(b"") + string(b"abc") + bytes([sealed_text]))


def textfile():
    t = "fuzz_textfile"
    write(t, "crlf", b"first\r\nsecond\r\n")
    write(t, "mixed", b"a\rb\nc\r\n\n\rd")
    write(t, "nul", b"before\r\nzero\0after\r\n")
    write(t, "cp1251", b"\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0!")
    write(t, "empty", b"")


def png_chunk(kind: bytes, data: bytes) -> bytes:
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def adam7(rows, width, height, bits):
    """The rows of an interlaced picture, pass by pass, each pass's rows with filter 0."""
    starts = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
              (0, 1, 1, 2)]
    raw = b""
    for x0, y0, dx, dy in starts:
        xs = list(range(x0, width, dx))
        if not xs:
            continue
        for y in range(y0, height, dy):
            picked = "".join(format(int.from_bytes(rows[y], "big"),
                                    "0%db" % (len(rows[y]) * 8))[x * bits:(x + 1) * bits]
                             for x in xs)
            picked += "0" * (-len(picked) % 8)
            raw += b"\0" + int(picked, 2).to_bytes(len(picked) // 8, "big")
    return raw


def png(width, height, depth, colour, rows, before=(), after=(), interlace=0):
    """A PNG made chunk by chunk: `rows` as stored, without their filter bytes."""
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    if interlace:
        raw = adam7(rows, width, height, depth * channels)
    else:
        raw = b"".join(b"\0" + r for r in rows)
    out = b"\x89PNG\r\n\x1a\n"
    out += png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0,
                                          interlace))
    for kind, data in before:
        out += png_chunk(kind, data)
    out += png_chunk(b"IDAT", zlib.compress(raw))
    for kind, data in after:
        out += png_chunk(kind, data)
    return out + png_chunk(b"IEND", b"")


def sample_rows(width, height, depth, channels, seed=5):
    noise = picture((width * channels * depth + 7) // 8 * height, seed)
    row = (width * channels * depth + 7) // 8
    return [bytes(noise[y * row:(y + 1) * row]) for y in range(height)]


def png_kinds():
    """Every colour type and depth, some interlaced, with chunks that are kept and dropped."""
    palette = bytes(range(48))
    text = (b"tEXt", b"Comment\0made by hand")
    kinds = {
        "grey1": png(9, 5, 1, 0, sample_rows(9, 5, 1, 1)),
        "grey2_interlaced": png(9, 5, 2, 0, sample_rows(9, 5, 2, 1), interlace=1),
        "grey4_trns": png(9, 5, 4, 0, sample_rows(9, 5, 4, 1), [(b"tRNS", b"\0\x03")]),
        "grey16": png(5, 3, 16, 0, sample_rows(5, 3, 16, 1), [text]),
        "grey_alpha8": png(4, 4, 8, 4, sample_rows(4, 4, 8, 2)),
        "palette4_trns": png(7, 3, 4, 3, sample_rows(7, 3, 4, 1),
                             [(b"PLTE", palette), (b"tRNS", b"\x00\x80\xff")]),
        "palette8": png(3, 3, 8, 3, [bytes([i % 16 for i in range(3)])] * 3,
                        [(b"PLTE", palette), (b"hIST", bytes(32))]),
        "rgb8": png(5, 4, 8, 2, sample_rows(5, 4, 8, 3),
                    [(b"gAMA", struct.pack(">I", 45455)), (b"sRGB", b"\0"),
                     (b"prVt", b"safe"), (b"prVT", b"unsafe"), (b"acTL", bytes(8))],
                    [text, (b"zTXt", b"Key\0\0" + zlib.compress(b"value"))]),
        "rgb8_interlaced": png(11, 9, 8, 2, sample_rows(11, 9, 8, 3), interlace=1),
        "rgb8_trns": png(3, 2, 8, 2, sample_rows(3, 2, 8, 3), [(b"tRNS", bytes(6))]),
        "rgb16": png(3, 2, 16, 2, sample_rows(3, 2, 16, 3), [(b"iCCP", b"p\0\0" +
                                                              zlib.compress(bytes(200)))]),
        "rgba8": png(4, 3, 8, 6, sample_rows(4, 3, 8, 4), [(b"pHYs", bytes(9))]),
        "rgba16_interlaced": png(5, 5, 16, 6, sample_rows(5, 5, 16, 4), interlace=1),
    }
    return kinds


def png_picture():
    t = "fuzz_png_picture"
    for name, data in png_kinds().items():
        write(t, name, data)
    whole = png_kinds()["rgb8"]
    write(t, "cut_short", whole[:60])
    write(t, "huge_header", png(100000, 100000, 8, 2, [b"\0" * 4]))
    write(t, "not_png", b"GIF89a" + bytes(20))


# Small pictures of the kinds a PNG maker in Python cannot write, made once by ImageMagick.
TINY_JPEG = base64.b64decode(
    "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAYEBQYFBAYGBQYHBwYIChAKCgkJChQODwwQFxQYGBcU"
    "FhYaHSUfGhsjHBYWICwgIyYnKSopGR8tMC0oMCUoKSj/2wBDAQcHBwoIChMKChMoGhYaKCgoKCgo"
    "KCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCj/wAARCAAIAAgDASIA"
    "AhEBAxEB/8QAFQABAQAAAAAAAAAAAAAAAAAAAAf/xAAWEAEBAQAAAAAAAAAAAAAAAAAAFWL/xAAV"
    "AQEBAAAAAAAAAAAAAAAAAAAFB//EABkRAAEFAAAAAAAAAAAAAAAAAAAFFlOR8P/aAAwDAQACEQMR"
    "AD8AjdnQCtM1Jj1DLsU5NZ//2Q==")
TINY_WEBP = base64.b64decode(
    "UklGRi4AAABXRUJQVlA4TCIAAAAvBcAAAB8QU/XV//kPJ4GCRpKa7x1Qh0lMYiOi//HPq6sA")
TINY_TIFF = base64.b64decode(
    "SUkqAFAAAAD/AAD/AAD/AAD/AAD/AAD/AACqAFWqAFWqAFWqAFWqAFWqAFVVAKpVAKpVAKpVAKpV"
    "AKpVAKoAAP8AAP8AAP8AAP8AAP8AAP8PAAABAwABAAAABgAAAAEBAwABAAAABAAAAAIBAwADAAAA"
    "CgEAAAMBAwABAAAAAQAAAAYBAwABAAAAAgAAAAoBAwABAAAAAQAAABEBBAABAAAACAAAABIBAwAB"
    "AAAAAQAAABUBAwABAAAAAwAAABYBAwABAAAABAAAABcBBAABAAAASAAAABwBAwABAAAAAQAAACkB"
    "AwACAAAAAAABAD4BBQACAAAAQAEAAD8BBQAGAAAAEAEAAAAAAAAIAAgACACF61EAAACAAMP1qAAA"
    "AAACzcxMAAAAAAHNzEwAAACAAM3MTAAAAAACj8L1AAAAABA3GqAAAAAAAiuHCgAAACAA")
TINY_GIF = base64.b64decode(
    "R0lGODlhBQADAPEAAP8AAAAA/4AAgAAAACH5BAAAAAAALAAAAAAFAAMAAAIFhC2ZwVwAOw==")


def jpeg_turned(jpeg: bytes, orientation: int) -> bytes:
    """The JPEG with an EXIF APP1 segment that says how to turn it, after its APP0."""
    exif = b"Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01" + \
        struct.pack(">H", orientation) + bytes(6)
    app0 = 4 + struct.unpack(">H", jpeg[4:6])[0]
    return jpeg[:app0] + b"\xff\xe1" + struct.pack(">H", len(exif) + 2) + exif + jpeg[app0:]


def any_picture():
    t = "fuzz_any_picture"
    kinds = png_kinds()
    for name in ("grey16", "palette4_trns", "rgb8", "rgba16_interlaced"):
        write(t, "png_" + name, kinds[name])
    write(t, "jpeg", TINY_JPEG)
    write(t, "jpeg_turned", jpeg_turned(TINY_JPEG, 6))
    write(t, "webp", TINY_WEBP)
    write(t, "tiff", TINY_TIFF)
    write(t, "gif", TINY_GIF)
    masks = struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
    write(t, "bmp_classic", bmp())
    write(t, "bmp_rle8", bmp(bits=8, compression=1, data=b"\x04\x01\x00\x00\x00\x01"))
    write(t, "bmp_palette4", bmp(bits=4))
    write(t, "bmp_565", bmp(bits=16, compression=3,
                            masks=struct.pack("<III", 0xF800, 0x7E0, 0x1F)))
    write(t, "bmp_v5_alpha", bmp(header=124, bits=32, compression=3, masks=masks))
    write(t, "bmp_os2", bmp(header=12, bits=8, entry=3))
    write(t, "huge_png_header", png(100000, 100000, 8, 2, [b"\0" * 4]))


if __name__ == "__main__":
    any_picture()
    carrier()
    picture_format()
    png_picture()
    record_reader()
    roundtrip()
    settings_reader()
    settings_writer()
    textfile()
