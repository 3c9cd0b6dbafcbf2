#!/usr/bin/env python3
"""Validates what topcon-view wrote against the schema of its JSON.

  check_json_schema.py SCHEMA json|jsonl FILE [json|jsonl FILE]...

Reads each output FILE ("-": standard input): with "json" a stream of documents, one
after the other, each a #/$defs/document; with "jsonl" one line per object, each a
#/$defs/line, the first of type "format" and no other of that type. The text is read
strictly: no NaN or Infinity tokens, no key twice in one object. Prints each fault with
the file and where in it, and exits 1 when there is one.
"""
import json
import sys

import jsonschema


def strict_object(pairs):
    keys = [key for key, _ in pairs]
    doubled = sorted({key for key in keys if keys.count(key) > 1})
    if doubled:
        raise ValueError("key given twice: " + ", ".join(doubled))
    return dict(pairs)


def no_constant(token):
    raise ValueError("not JSON: " + token)


def decoder():
    return json.JSONDecoder(object_pairs_hook=strict_object, parse_constant=no_constant)


def documents(text):
    """The documents of a stream, with the line each begins at."""
    reader = decoder()
    at = 0
    while True:
        while at < len(text) and text[at] in " \t\r\n":
            at += 1
        if at == len(text):
            return
        value, end = reader.raw_decode(text, at)
        yield text.count("\n", 0, at) + 1, value
        at = end


def lines(text):
    if text and not text.endswith("\n"):
        raise ValueError("the last line has no line end")
    reader = decoder()
    for number, line in enumerate(text.split("\n")[:-1], start=1):
        yield number, reader.decode(line)


def faults_of(validators, form, path):
    """The faults of the output of `form` in the file `path`."""
    with open(path, "rb") if path != "-" else sys.stdin.buffer as source:
        data = source.read()
    try:
        text = data.decode("utf-8")
        items = list(documents(text) if form == "json" else lines(text))
    except ValueError as error:  # UnicodeDecodeError and json's errors among them
        return ["not read: %s" % error]
    which, validator = validators[form]
    faults = []
    count = 0
    for line, value in items:
        count += 1
        for error in validator.iter_errors(value):
            where = "/".join(str(part) for part in error.absolute_path)
            faults.append("line %d, at /%s: %s" % (line, where, error.message[:300]))
        if form == "jsonl" and isinstance(value, dict) and (value.get("type") == "format") != (count == 1):
            faults.append("line %d: the format line is the first line and only that" % line)
    if count == 0:
        faults.append("no %s at all" % which)
    return faults


def main():
    with open(sys.argv[1], encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    jsonschema.Draft202012Validator.check_schema(schema)
    validators = {
        form: (which, jsonschema.Draft202012Validator({"$ref": "#/$defs/" + which, "$defs": schema["$defs"]}))
        for form, which in (("json", "document"), ("jsonl", "line"))
    }
    failed = False
    arguments = sys.argv[2:]
    for form, path in zip(arguments[0::2], arguments[1::2]):
        for fault in faults_of(validators, form, path):
            print("%s: %s" % (path, fault))
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
