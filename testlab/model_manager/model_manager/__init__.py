"""Stand-in inference model manager of the Kestrov test lab (see manager.py)."""
