class KitError(Exception):
    """A step that cannot go on; the message says why, in a plain sentence."""
