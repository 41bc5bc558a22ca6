<?php
/* Kestrova web entry: mails one submitted bracket to the pool manager as a web entry record
   (JavaName: ... :END and so on), which Kestrova imports.

   Kestrova writes the pool manager's addresses (one or two) and the pool's web site in here
   when it creates the script: entries go to those addresses only, whatever a form posts, and
   the browser is sent on only to pages of that site. A script without an address sends nothing. */
$ALLOWED_RECIPIENTS = array();
$POOL_SITE = '';

/* Whatever goes wrong, the participant gets a plain page, never PHP's own message with the
   script's path in it. */
ini_set('display_errors', '0');
set_exception_handler(function ($e) {
  kv_page('Entry not sent', 'The server could not process your entry. Please try again later.');
});

/* The longest value Kestrova's import takes for each field of the record, in its own count of
   characters; it refuses a longer one. Such a value was not typed into the entry form, and
   cleaning it of markers takes time that grows faster than its length, so it is refused here
   before anything else is done with it. */
$FIELD_LIMITS = array(
  'field0' => 200,
  'field1' => 254,
  'field2' => 2000,
  'field3' => 2000,
  'field4' => 2000,
  'field5' => 2000,
  'field6' => 2000,
  'tiebreaker' => 20,
  'picks' => 1000,
);
/* The pool's title goes into the mail's subject only; a pool page's title is far shorter. */
$TITLE_LIMIT = 200;

function kv_field($name) {
  if (!isset($_POST[$name])) return '';
  $value = is_array($_POST[$name]) ? '' : (string)$_POST[$name];
  if (function_exists('get_magic_quotes_gpc') && @get_magic_quotes_gpc()) $value = stripslashes($value);
  return $value;
}

/* A value inside the record, made safe for the way Kestrova reads it back: it drops some
   control characters and decodes "=" with two hex digits before it looks for the markers and
   the record end, in any letter case (the Kelvin sign counting as K). So control characters
   become blanks, and every marker, record end and such "=" is taken out until none is left,
   since taking one out can join the text around it into another. A value ending in a marker's
   name would become that marker in front of its own ":END". */
function kv_record_value($value) {
  $value = preg_replace('/[\x00-\x1F\x7F]+/', ' ', $value);
  $value = str_replace("\u{212A}", 'K', $value);
  do {
    $before = $value;
    $value = trim(preg_replace('/:END|Java(?:Name|Email|Data|Tiebreaker|Info[0-9])(?=:|$)|=(?=[0-9A-F]{2})/i',
                               '', $value));
  } while ($value !== $before);
  return $value;
}

/* A value for a mail header or a redirect: one with a line break or another control character
   is refused outright, so nothing can add headers of its own. */
function kv_header_value($value) {
  if (preg_match('/[\x00-\x1F\x7F]/', $value))
    kv_page('Entry not sent', 'The entry form sent a value with a line break or another control character.');
  return trim($value);
}

function kv_valid_address($address) {
  return filter_var($address, FILTER_VALIDATE_EMAIL) !== false && !preg_match('/[\r\n,;]/', $address);
}

/* A header value as encoded words of UTF-8, each whole characters and short enough that the
   folded header keeps every line within mail's limit of 998 bytes (78 recommended). */
function kv_encoded_header($value) {
  preg_match_all('/[\xC0-\xF7][\x80-\xBF]{0,3}|[\s\S]/', $value, $chars);
  $words = array();
  $chunk = '';
  foreach ($chars[0] as $char) {
    if ($chunk !== '' && strlen($chunk) + strlen($char) > 42) {
      $words[] = '=?UTF-8?B?' . base64_encode($chunk) . '?=';
      $chunk = '';
    }
    $chunk .= $char;
  }
  if ($chunk !== '') $words[] = '=?UTF-8?B?' . base64_encode($chunk) . '?=';
  return implode("\r\n ", $words);
}

/* The pool manager's addresses: one or two, each of them valid, or none at all. */
function kv_recipients($allowed) {
  $list = array();
  foreach ($allowed as $address) {
    $address = trim((string)$address);
    if ($address !== '') $list[] = $address;
  }
  if (count($list) < 1 || count($list) > 2) return array();
  foreach ($list as $address) {
    if (!kv_valid_address($address)) return array();
  }
  return $list;
}

/* A UTF-8 value's length as Kestrova counts it (UTF-16 code units): each character counts once,
   or twice when it lies beyond the first 65,536. */
function kv_length($value) {
  return strlen($value) - preg_match_all('/[\x80-\xBF]/', $value) + preg_match_all('/[\xF0-\xF7]/', $value);
}

/* post_max_size as a number of bytes ("8M" and the like). */
function kv_ini_bytes($text) {
  $text = trim((string)$text);
  $number = (int)$text;
  switch (strtoupper(substr($text, -1))) {
    case 'G': return $number * 1024 * 1024 * 1024;
    case 'M': return $number * 1024 * 1024;
    case 'K': return $number * 1024;
  }
  return $number;
}

function kv_page($title, $message) {
  if (!headers_sent()) header('Content-Type: text/html; charset=utf-8');
  echo '<!DOCTYPE html><html><head><meta charset="utf-8"><title>' . htmlspecialchars($title, ENT_QUOTES, 'UTF-8') .
       '</title></head><body style="font-family:Helvetica,Arial,sans-serif">' .
       '<h2>' . htmlspecialchars($title, ENT_QUOTES, 'UTF-8') . '</h2><p>' .
       htmlspecialchars($message, ENT_QUOTES, 'UTF-8') . '</p></body></html>';
  exit;
}

if ($_SERVER['REQUEST_METHOD'] !== 'POST') kv_page('Entry not sent', 'Please send your bracket from the entry form.');

/* PHP drops every field of a post larger than it accepts, which would read as an empty form. */
$limit = kv_ini_bytes(ini_get('post_max_size'));
if ($limit > 0 && isset($_SERVER['CONTENT_LENGTH']) && (int)$_SERVER['CONTENT_LENGTH'] > $limit)
  kv_page('Entry not sent', 'Your entry was larger than this server accepts, so it was not read. ' .
          'The entry form sends far less: please send your bracket again from the form.');

$recipients = kv_recipients($ALLOWED_RECIPIENTS);
if (count($recipients) === 0) kv_page('Entry not sent', 'This script has no valid pool manager address.');

foreach ($FIELD_LIMITS + array('pool_title' => $TITLE_LIMIT) as $field => $longest) {
  if (kv_length(kv_field($field)) > $longest)
    kv_page('Entry not sent', 'The entry form sent a value longer than ' . $longest . ' characters, ' .
            'more than a bracket entry holds. Please send your bracket again from the form.');
}

$name = kv_record_value(kv_field('field0'));
$email = kv_record_value(kv_field('field1'));
$picks = preg_replace('/[^0-9,]/', '', kv_field('picks'));
if ($name === '' || $picks === '') kv_page('Entry not sent', 'Your name and your picks are needed.');

$record = "JavaName:" . $name . ":END\r\n" . "JavaEmail:" . $email . ":END\r\n";
for ($i = 1; $i <= 5; $i++) {
  if (isset($_POST['field' . ($i + 1)])) $record .= "JavaInfo" . $i . ":" . kv_record_value(kv_field('field' . ($i + 1))) . ":END\r\n";
}
$record .= "JavaTiebreaker:" . kv_record_value(kv_field('tiebreaker')) . ":END\r\n";
$record .= "JavaData:" . $picks . ":END\r\n";

/* Everything that can refuse the entry is checked before it is mailed. */
$title = kv_header_value(kv_field('pool_title'));
$redirect = kv_header_value(kv_field('redirect'));
$subject = 'Bracket entry' . ($title !== '' ? ' - ' . $title : '') . ': ' . $name;
/* Quoted-printable keeps every line of the body short, however long a value is: Kestrova's
   import joins the lines again as it decodes the mail. */
$headers = "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n" .
           "Content-Transfer-Encoding: quoted-printable\r\n";
if (kv_valid_address($email)) $headers .= "Reply-To: " . $email . "\r\n";

if (!mail(implode(', ', $recipients), kv_encoded_header($subject), quoted_printable_encode($record), $headers))
  kv_page('Entry not sent', 'The server could not send your entry. Please try again later.');

if ($POOL_SITE !== '' && preg_match('#^https?://[^\s"<>]+$#i', $redirect) &&
    strncasecmp($redirect, $POOL_SITE, strlen($POOL_SITE)) === 0) {
  header('Location: ' . $redirect);
  exit;
}
kv_page('Thank you', 'Your bracket has been sent to the pool manager.');
?>
