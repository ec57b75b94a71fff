// Errors of the journey that are meant to be read by the user.

export class JourneyUserError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'JourneyUserError';
  }
}

export const ACCOUNT_CHANGED = 'Your account changed. Reopen setup to continue safely.';

/** The user message of an error, else the operation's own message. */
export const userMessage = (err: unknown, fallback: string) => (err instanceof JourneyUserError ? err.message : fallback);
