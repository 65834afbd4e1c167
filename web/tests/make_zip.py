"""Writes the .zip archives the page tests give the page:
    python3 make_zip.py DATA_DIR OUT.zip plain|bomb|many
plain: the files of DATA_DIR under set/; bomb: op9003.scr followed by 1 GiB of zeros,
which packs to about a megabyte; many: 100,000 empty entries besides, which takes the
ZIP64 end record."""
import os
import sys
import zipfile

source, out, kind = sys.argv[1:4]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
    for name in sorted(os.listdir(source)):
        with open(os.path.join(source, name), "rb") as file:
            data = file.read()
        if kind == "bomb" and name == "op9003.scr":
            with archive.open("set/" + name, "w", force_zip64=True) as entry:
                entry.write(data)
                zeros = bytes(1 << 20)
                for _ in range(1024):
                    entry.write(zeros)
        else:
            archive.writestr("set/" + name, data)
    if kind == "many":
        for number in range(100_000):
            archive.writestr(zipfile.ZipInfo(f"pad/{number:06}"), b"")
