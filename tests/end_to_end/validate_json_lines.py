"""Checks that every line of the file named second is a JSON object valid under the schema named
first; prints one line per fault and the number of objects, and exits 1 on any fault."""
import json
import sys

import jsonschema

with open(sys.argv[1], encoding="utf-8") as schema_file:
    schema = json.load(schema_file)
validator = jsonschema.Draft7Validator(schema)
failed = False
count = 0
with open(sys.argv[2], encoding="utf-8") as lines:
    objects = list(lines)
for number, line in enumerate(objects, start=1):
    count += 1
    for error in validator.iter_errors(json.loads(line)):
        print(f"line {number}: {error.message}")
        failed = True
print(f"{count} objects")
sys.exit(1 if failed else 0)
