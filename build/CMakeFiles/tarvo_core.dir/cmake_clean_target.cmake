file(REMOVE_RECURSE
  "libtarvo_core.a"
)
