#!/usr/bin/env python3
"""Validates Allotrope Simple Model documents against the binding-affinity-analyzer schema,
offline: every $ref URI (http://purl.allotrope.org/json-schemas/PATH) is read from the file
SCHEMAS/PATH.json, never from the network.

usage: asm_validate.py SCHEMAS DOCUMENT.json...
Exit status 0 when every document is valid; otherwise the first errors of each invalid one
are printed and the status is 1 (2 for a document or schema that cannot be read).
"""
import json
import os
import sys

import jsonschema

PREFIX = "http://purl.allotrope.org/json-schemas/"
ROOT = "adm/binding-affinity-analyzer/WD/2024/12/binding-affinity-analyzer.schema"
MANIFEST = ("http://purl.allotrope.org/manifests/binding-affinity-analyzer/WD/2024/12/"
            "binding-affinity-analyzer.manifest")


def load_schemas(folder):
    """Every schema below folder, keyed by the URI it is referred to by."""
    store = {}
    for top, _, names in os.walk(folder):
        for name in names:
            if not name.endswith(".schema.json"):
                continue
            path = os.path.join(top, name)
            with open(path, encoding="utf-8") as f:
                schema = json.load(f)
            uri = PREFIX + os.path.relpath(path, folder)[: -len(".json")].replace(os.sep, "/")
            store[uri] = schema
            if "$id" in schema:
                store[schema["$id"]] = schema
    return store


def refuse_network(uri):
    raise jsonschema.exceptions.RefResolutionError("not in the schema folder: " + uri)


def make_validator(store):
    root = store[PREFIX + ROOT]
    cls = jsonschema.validators.validator_for(root)
    try:  # jsonschema 4.18 and later resolve through a referencing registry
        from referencing import Registry, Resource

        def retrieve(uri):
            if uri in store:
                return Resource.from_contents(store[uri])
            raise LookupError("not in the schema folder: " + uri)

        registry = Registry(retrieve=retrieve)
        return cls(root, registry=registry)
    except ImportError:  # Debian's jsonschema 4.10: a resolver with a store
        resolver = jsonschema.RefResolver.from_schema(
            root, store=store, handlers={"http": refuse_network, "https": refuse_network})
        return cls(root, resolver=resolver)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    validator = make_validator(load_schemas(argv[1]))
    status = 0
    for path in argv[2:]:
        try:
            with open(path, encoding="utf-8") as f:
                document = json.load(f)
        except (OSError, ValueError) as e:
            print(f"{path}: cannot read: {e}", file=sys.stderr)
            return 2
        errors = sorted(validator.iter_errors(document), key=lambda e: list(e.path))
        if document.get("$asm.manifest") != MANIFEST:
            print(f"{path}: the manifest is not {MANIFEST}", file=sys.stderr)
            status = 1
        for e in errors[:5]:
            where = "/".join(str(p) for p in e.absolute_path)
            print(f"{path}: {where}: {e.message[:300]}", file=sys.stderr)
        if errors:
            status = 1
        else:
            print(f"{path}: valid")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
