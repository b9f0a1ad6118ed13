#!/usr/bin/perl
# A SOCKS 4 proxy that takes the 4A extension (the proxy resolves host names), on the
# IO::Socket::Socks server. Usage: socks4a_proxy.pl PORT. Logs "connect HOST:PORT" per request.
use strict;
use warnings;
use IO::Socket::Socks qw(:constants $SOCKS_ERROR);
use IO::Select;

$| = 1;
$IO::Socket::Socks::SOCKS4_RESOLVE = 1;
my $port = shift or die "usage: $0 PORT\n";
my $server = IO::Socket::Socks->new(SocksVersion => 4, ProxyAddr => '127.0.0.1',
                                    ProxyPort => $port, Listen => 16, ReuseAddr => 1)
    or die $SOCKS_ERROR;
print "listening 127.0.0.1:$port\n";
$SIG{CHLD} = 'IGNORE';

while (1) {
    my $client = $server->accept() or next;
    if (fork()) { close $client; next; }
    my ($command, $host, $target_port) = @{$client->command()};
    print "connect $host:$target_port\n";
    my $target = $command == CMD_CONNECT
        ? IO::Socket::INET->new(PeerHost => $host, PeerPort => $target_port, Timeout => 10)
        : undef;
    unless ($target) {
        $client->command_reply(REQUEST_FAILED, '0.0.0.0', 0);
        exit 0;
    }
    $client->command_reply(REQUEST_GRANTED, $target->sockhost, $target->sockport);
    my $select = IO::Select->new($client, $target);
    RELAY: while (my @ready = $select->can_read(30)) {
        for my $from (@ready) {
            my $got = $from->sysread(my $data, 65536);
            last RELAY unless $got;
            ($from == $client ? $target : $client)->syswrite($data);
        }
    }
    exit 0;
}
