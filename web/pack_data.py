"""Packs the data files into the page's data.zip, the same bytes for the same files
wherever and whenever they are packed: entries in the order given, named without
their folder, dated 2000-01-01, and without the access and change times or owners of
the files on disk (which an archiver would otherwise keep in extra fields).
    python3 pack_data.py OUT.zip FILE..."""
import os
import sys
import zipfile

out, files = sys.argv[1], sys.argv[2:]
with zipfile.ZipFile(out, "w") as archive:
    for path in files:
        entry = zipfile.ZipInfo(os.path.basename(path), date_time=(2000, 1, 1, 0, 0, 0))
        entry.compress_type = zipfile.ZIP_DEFLATED
        entry.create_system = 3
        entry.external_attr = 0o100644 << 16
        with open(path, "rb") as file:
            archive.writestr(entry, file.read(), compresslevel=9)
