#!/usr/bin/env python3
"""Small zip archives for the archive intake's seed corpus, one shape each:
stored and deflated pages, a page inside a folder, a folder first, images
after the page, no entries, a bad CRC, the encryption flag, zip64 fields,
a name with "../" in it.

    make_zip_seeds.py OUT-FOLDER PAGE.html...
"""
import io
import struct
import sys
import zipfile
import zlib
from pathlib import Path


def archive(entries, compression=zipfile.ZIP_DEFLATED, force_zip64=False):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", compression) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(2024, 6, 11, 12, 0, 0))
            info.compress_type = compression
            if name.endswith("/"):
                info.external_attr = 0o40755 << 16 | 0x10
            with z.open(info, "w", force_zip64=force_zip64) as f:
                f.write(data)
    return buffer.getvalue()


def patch_local_header(data, flag=None, crc_xor=0):
    """The first local header, changed in place (the central one too)."""
    out = bytearray(data)
    for signature, flag_at, crc_at in ((b"PK\x03\x04", 6, 14), (b"PK\x01\x02", 8, 16)):
        at = out.find(signature)
        if flag is not None:
            struct.pack_into("<H", out, at + flag_at, flag)
        if crc_xor:
            (crc,) = struct.unpack_from("<I", out, at + crc_at)
            struct.pack_into("<I", out, at + crc_at, crc ^ crc_xor)
    return bytes(out)


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    pages = [Path(p).read_bytes() for p in sys.argv[2:]] or [b"<html><body><p>x</p></body></html>"]
    for i, page in enumerate(pages):
        out.joinpath(f"deflated_{i}.zip").write_bytes(archive([("Story.html", page)]))
        out.joinpath(f"stored_{i}.zip").write_bytes(
            archive([("Story.html", page)], zipfile.ZIP_STORED))
    page = pages[0]
    shapes = {
        "in_folder": archive([("export/Story.html", page)]),
        "images_after": archive([("Story.html", page), ("images/image1.png", b"\x89PNG\r\n")]),
        "folder_first": archive([("pages.html/", b""), ("pages.html/a.html", page)]),
        "wrong_extension": archive([("Story.htm", page)]),
        "climbing_name": archive([("../../escape.html", page)]),
        "no_entries": archive([]),
        "zip64": archive([("Story.html", page)], force_zip64=True),
        "bad_crc": patch_local_header(archive([("Story.html", page)], zipfile.ZIP_STORED),
                                      crc_xor=1),
        "encrypted_flag": patch_local_header(archive([("Story.html", page)]), flag=1),
        "raw_deflate": zlib.compress(page)[2:-4],
    }
    for name, data in shapes.items():
        out.joinpath(f"{name}.zip").write_bytes(data)


if __name__ == "__main__":
    main()
