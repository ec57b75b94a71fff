// The client dialog's field rules. A name or contact longer than its field is refused with a
// message rather than cut where nobody sees it, and an e-mail address must look like one.

export const CLIENT_NAME_MAX = 48;
export const CLIENT_CONTACT_MAX = 48;
export const CLIENT_EMAIL_MAX = 64;

const length = (text: string) => Array.from(text.trim()).length;

// The form an e-mail input accepts: something, "@", and a host of dot-separated labels.
const EMAIL = /^[a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?(?:\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*$/;

export interface ClientFieldProblems {
  name: string | null;
  contact: string | null;
  email: string | null;
}

/** Each field's problem, null where it is fine; an empty name and an address half typed count only once a save was tried. */
export function clientFieldProblems(fields: { name: string; contact: string; email: string }, submitted: boolean): ClientFieldProblems {
  const email = fields.email.trim();
  return {
    name: length(fields.name) > CLIENT_NAME_MAX ? `Keep the client name to ${CLIENT_NAME_MAX} characters.` : submitted && !fields.name.trim() ? 'Give the client a name.' : null,
    contact: length(fields.contact) > CLIENT_CONTACT_MAX ? `Keep the contact to ${CLIENT_CONTACT_MAX} characters.` : null,
    email: length(email) > CLIENT_EMAIL_MAX ? `Keep the email to ${CLIENT_EMAIL_MAX} characters.` : submitted && email && !EMAIL.test(email) ? 'Enter an email address, like name@example.com.' : null,
  };
}

export const hasClientProblem = (p: ClientFieldProblems) => !!(p.name || p.contact || p.email);
