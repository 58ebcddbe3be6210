"""The verbs of the publisher's kit and the pieces they share."""
